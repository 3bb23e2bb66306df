// The message sound: a fresh player per trigger so quick messages may overlap; failures to play
// (no audio device, autoplay rules) are ignored.
import soundUrl from './message-sound.mp3';

export interface SoundPlayer {
  play(): Promise<void> | void;
}

export type PlayerFactory = (src: string) => SoundPlayer;

const browserPlayer: PlayerFactory = (src) => new Audio(src);

export function playMessageSound(factory: PlayerFactory = browserPlayer): void {
  try {
    const result = factory(soundUrl).play();
    if (result && typeof result.catch === 'function') result.catch(() => undefined);
  } catch {
    // no audio here: silently nothing
  }
}
