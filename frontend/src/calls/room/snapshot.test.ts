import { describe, expect, it } from 'vitest';
import { chooseLayout, gridColumns, mutedOthers, playsAsRemoteAudio, roomSnapshot, voiceList, type ParticipantLike, type PublicationLike } from './snapshot';

const pub = (source: PublicationLike['source'], muted = false, kind: 'audio' | 'video' = source === 'microphone' || source === 'screen_share_audio' ? 'audio' : 'video'): PublicationLike<string> => ({
  source,
  kind,
  muted,
  track: `${source}-track`,
});
const person = (identity: string, publications: PublicationLike<string>[], isLocal = false): ParticipantLike<string> => ({ identity, name: identity.toUpperCase(), isLocal, publications });

describe('room media sets', () => {
  const snap = roomSnapshot(
    [
      person('me', [pub('microphone')], true),
      person('host', [pub('microphone', true), pub('camera')]),
      person('b', [pub('screen_share'), pub('camera', true)]),
      person('c', []),
    ],
    ['me'],
  );

  it.each([
    ['speaking', 'speaking', ['me']],
    ['microphone-muted: a muted or missing microphone', 'micMuted', ['host', 'b', 'c']],
    ['camera-on: unmuted camera only', 'cameraOn', ['host']],
    ['screen-sharing', 'screenSharing', ['b']],
  ] as const)('%s', (_name, set, members) => expect([...snap[set]].sort()).toEqual([...members].sort()));

  it('hands each person their camera and screens', () => {
    expect(snap.people.find((p) => p.identity === 'host')!.camera).toBe('camera-track');
    expect(snap.people.find((p) => p.identity === 'b')!.camera).toBeUndefined();
    expect(snap.people.find((p) => p.identity === 'b')!.screens).toEqual(['screen_share-track']);
  });

  it.each([
    ['screen share wins', 'host', 'screen'],
    ['no screen: host present', 'host', 'screen'],
  ] as const)('%s', (_name, host, layout) => expect(chooseLayout(snap, host)).toBe(layout));

  it('layouts without a screen: host when present, else the grid', () => {
    const noScreen = roomSnapshot([person('me', [], true), person('host', [])], []);
    expect(chooseLayout(noScreen, 'host')).toBe('host');
    expect(chooseLayout(noScreen, 'gone')).toBe('grid');
    expect(chooseLayout(noScreen, null)).toBe('grid');
  });

  it('the side list: host first, then oneself, then open microphones; muted remote others counted apart', () => {
    const room = roomSnapshot([person('x', [pub('microphone')]), person('me', [], true), person('host', []), person('y', [])], []);
    expect(voiceList(room, 'host', true).map((p) => p.identity)).toEqual(['host', 'me', 'x']);
    expect(voiceList(room, 'host', false).map((p) => p.identity)).toEqual(['me', 'x']);
    expect(mutedOthers(room, 'host').map((p) => p.identity)).toEqual(['y']);
  });
});

describe('remote audio plays without elements', () => {
  it.each([
    ['microphone', 'audio', false, true],
    ['screen_share_audio', 'audio', false, true],
    ['unknown', 'audio', false, true],
    ['microphone', 'audio', true, false],
    ['camera', 'video', false, false],
  ] as const)('%s %s local=%s → %s', (source, kind, local, plays) => expect(playsAsRemoteAudio({ source, kind }, local)).toBe(plays));
});

describe('grid columns', () => {
  it.each([
    [1, false, 2],
    [4, false, 2],
    [4, true, 3],
    [5, false, 3],
    [9, true, 3],
  ])('%i people, wide=%s → %i', (count, wide, columns) => expect(gridColumns(count, wide)).toBe(columns));
});
