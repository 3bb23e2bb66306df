// One room connection for the active call: connects with the call's token and address,
// audio and video off, follows the room's participants and tracks, plays remote audio through
// detached audio elements, and reports a disconnect.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ConnectionState, Room, RoomEvent, Track, type Participant, type TrackPublication } from 'livekit-client';
import { i18n } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/shell/toast';
import { useMediaSets } from '../mediaSets';
import type { ActiveCall } from '../types';
import { playsAsRemoteAudio, roomSnapshot, type ParticipantLike, type RoomSnapshot, type SourceName } from './snapshot';

export type MediaTrack = Track;

const SOURCES: Record<string, SourceName> = {
  [Track.Source.Microphone]: 'microphone',
  [Track.Source.Camera]: 'camera',
  [Track.Source.ScreenShare]: 'screen_share',
  [Track.Source.ScreenShareAudio]: 'screen_share_audio',
};

function describe(participant: Participant): ParticipantLike<Track> {
  const publications = [...participant.trackPublications.values()].map((p: TrackPublication) => ({
    source: SOURCES[p.source] ?? 'unknown',
    kind: p.kind === Track.Kind.Audio ? ('audio' as const) : ('video' as const),
    muted: p.isMuted,
    track: p.track ?? undefined,
  }));
  return { identity: participant.identity, name: participant.name ?? '', isLocal: participant.isLocal, publications };
}

const EMPTY: RoomSnapshot<Track> = { people: [], speaking: new Set(), micMuted: new Set(), cameraOn: new Set(), screenSharing: new Set() };

export interface Toggles {
  microphone: boolean;
  camera: boolean;
  screen: boolean;
}

export function useCallRoom(call: ActiveCall, onDisconnected: () => void) {
  const [snapshot, setSnapshot] = useState<RoomSnapshot<Track>>(EMPTY);
  const [state, setState] = useState<ConnectionState>(ConnectionState.Connecting);
  const [pending, setPending] = useState<Toggles>({ microphone: false, camera: false, screen: false });
  const [error, setError] = useState<string | null>(null);
  const roomRef = useRef<Room | null>(null);
  const leaving = useRef(onDisconnected);
  leaving.current = onDisconnected;

  useEffect(() => {
    const room = new Room({ adaptiveStream: true, dynacast: true });
    roomRef.current = room;
    const audioHost = document.createElement('div');
    audioHost.hidden = true;
    document.body.appendChild(audioHost);
    let closed = false;

    const refresh = () => {
      if (closed) return;
      const all = [room.localParticipant, ...room.remoteParticipants.values()];
      const next = roomSnapshot(all.map(describe), room.activeSpeakers.map((p) => p.identity));
      setSnapshot(next);
      useMediaSets.getState().replace(next);
    };
    const onSubscribed = (track: Track, publication: TrackPublication, participant: Participant) => {
      const description = { kind: track.kind === Track.Kind.Audio ? ('audio' as const) : ('video' as const), source: SOURCES[publication.source] ?? ('unknown' as const) };
      if (playsAsRemoteAudio(description, participant.isLocal)) audioHost.appendChild(track.attach());
      refresh();
    };
    const onUnsubscribed = (track: Track) => {
      track.detach().forEach((element) => element.remove());
      refresh();
    };
    const onDisconnected = () => {
      if (!closed) leaving.current();
    };
    room
      .on(RoomEvent.TrackSubscribed, onSubscribed)
      .on(RoomEvent.TrackUnsubscribed, onUnsubscribed)
      .on(RoomEvent.Disconnected, onDisconnected)
      .on(RoomEvent.ConnectionStateChanged, (next) => setState(next))
      .on(RoomEvent.MediaDevicesError, (e: Error) => setError(e.message));
    for (const event of [
      RoomEvent.ParticipantConnected,
      RoomEvent.ParticipantDisconnected,
      RoomEvent.ActiveSpeakersChanged,
      RoomEvent.TrackPublished,
      RoomEvent.TrackUnpublished,
      RoomEvent.TrackMuted,
      RoomEvent.TrackUnmuted,
      RoomEvent.LocalTrackPublished,
      RoomEvent.LocalTrackUnpublished,
      RoomEvent.ParticipantNameChanged,
      RoomEvent.Connected,
    ])
      room.on(event, refresh);
    room
      .connect(call.url, call.token, { autoSubscribe: true })
      .then(refresh)
      .catch((e: unknown) => {
        console.error('Call connection failed:', e);
        if (closed) return;
        toast.error(i18n.t('Calls.connectFailed'));
        leaving.current();
      });
    return () => {
      closed = true;
      roomRef.current = null;
      void room.disconnect();
      audioHost.remove();
      useMediaSets.getState().reset();
    };
  }, [call.url, call.token]);

  const toggle = useCallback(async (which: keyof Toggles) => {
    const room = roomRef.current;
    if (!room) return;
    setPending((p) => ({ ...p, [which]: true }));
    setError(null);
    try {
      const local = room.localParticipant;
      if (which === 'microphone') await local.setMicrophoneEnabled(!local.isMicrophoneEnabled);
      else if (which === 'camera') await local.setCameraEnabled(!local.isCameraEnabled);
      else await local.setScreenShareEnabled(!local.isScreenShareEnabled, { audio: true });
    } catch (e) {
      // A refused permission or a picker closed without a choice: say so, keep the call.
      if (!(e instanceof Error && e.name === 'NotAllowedError' && which === 'screen')) setError(e instanceof Error ? e.message : String(e));
    } finally {
      setPending((p) => ({ ...p, [which]: false }));
    }
  }, []);

  const local = snapshot.people.find((p) => p.isLocal);
  const enabled: Toggles = {
    microphone: !!local && !snapshot.micMuted.has(local.identity),
    camera: !!local && snapshot.cameraOn.has(local.identity),
    screen: !!local && snapshot.screenSharing.has(local.identity),
  };
  return { snapshot, state, pending, enabled, toggle, error };
}
