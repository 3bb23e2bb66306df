// What the call window draws, read from the room's participants and their publications.
// Pure: the room adapter hands in plain descriptions.
import type { MediaSets } from '../mediaSets';

export type SourceName = 'microphone' | 'camera' | 'screen_share' | 'screen_share_audio' | 'unknown';

export interface PublicationLike<T = unknown> {
  source: SourceName;
  kind: 'audio' | 'video';
  muted: boolean;
  /** The media track when subscribed (remote) or published (local). */
  track?: T;
}

export interface ParticipantLike<T = unknown> {
  identity: string;
  name: string;
  isLocal: boolean;
  publications: PublicationLike<T>[];
}

export interface RoomPerson<T = unknown> {
  identity: string;
  name: string;
  isLocal: boolean;
  camera?: T;
  screens: T[];
}

export interface RoomSnapshot<T = unknown> extends MediaSets {
  people: RoomPerson<T>[];
}

const live = (p: PublicationLike, source: SourceName) => p.source === source && !p.muted;

export function roomSnapshot<T>(participants: ParticipantLike<T>[], activeSpeakers: readonly string[]): RoomSnapshot<T> {
  const micMuted = new Set<string>();
  const cameraOn = new Set<string>();
  const screenSharing = new Set<string>();
  const people: RoomPerson<T>[] = [];
  for (const participant of participants) {
    const pubs = participant.publications;
    if (!pubs.some((p) => live(p, 'microphone'))) micMuted.add(participant.identity);
    const camera = pubs.find((p) => live(p, 'camera'));
    if (camera) cameraOn.add(participant.identity);
    const screens = pubs.filter((p) => live(p, 'screen_share'));
    if (screens.length > 0) screenSharing.add(participant.identity);
    people.push({
      identity: participant.identity,
      name: participant.name || participant.identity,
      isLocal: participant.isLocal,
      camera: camera?.track,
      screens: screens.map((p) => p.track).filter((t): t is T => t !== undefined),
    });
  }
  return { people, speaking: new Set(activeSpeakers), micMuted, cameraOn, screenSharing };
}

/** Audio that plays without any visible element: microphones, screen-share audio and undeclared audio. */
export function playsAsRemoteAudio(publication: Pick<PublicationLike, 'kind' | 'source'>, isLocal: boolean): boolean {
  return !isLocal && publication.kind === 'audio' && (publication.source === 'microphone' || publication.source === 'screen_share_audio' || publication.source === 'unknown');
}

export type Layout = 'screen' | 'host' | 'grid';

/** Screen share first; else the host large when present; else everyone in a grid. */
export function chooseLayout(snapshot: Pick<RoomSnapshot, 'people' | 'screenSharing'>, hostIdentity: string | null): Layout {
  if (snapshot.people.some((p) => p.screens.length > 0)) return 'screen';
  if (hostIdentity && snapshot.people.some((p) => p.identity === hostIdentity)) return 'host';
  return 'grid';
}

/** The side list: the host first (when asked), then oneself, then everyone whose microphone is open. */
export function voiceList<T>(snapshot: RoomSnapshot<T>, hostIdentity: string | null, includeHost: boolean): RoomPerson<T>[] {
  const out: RoomPerson<T>[] = [];
  const add = (p: RoomPerson<T> | undefined) => p && !out.includes(p) && out.push(p);
  if (includeHost) add(snapshot.people.find((p) => p.identity === hostIdentity));
  add(snapshot.people.find((p) => p.isLocal && p.identity !== hostIdentity));
  for (const p of snapshot.people) if (p.identity !== hostIdentity && !snapshot.micMuted.has(p.identity)) add(p);
  return out;
}

/** Remote participants other than the host whose microphone is not open. */
export function mutedOthers<T>(snapshot: RoomSnapshot<T>, hostIdentity: string | null): RoomPerson<T>[] {
  return snapshot.people.filter((p) => !p.isLocal && p.identity !== hostIdentity && snapshot.micMuted.has(p.identity));
}

export function gridColumns(count: number, wide: boolean): number {
  if (count > 4) return 3;
  return wide ? 3 : 2;
}
