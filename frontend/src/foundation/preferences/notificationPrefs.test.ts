import { describe, expect, it } from 'vitest';
import { readNotificationPrefs } from './notificationPrefs';

const storage = (text: string | null) => ({ getItem: () => text, setItem: () => undefined, removeItem: () => undefined });

describe('readNotificationPrefs', () => {
  it.each([
    ['nothing stored: both on', null, { enabled: true, sound: true }],
    ['both stored', '{"enabled":false,"sound":false}', { enabled: false, sound: false }],
    ['one stored, the other by default', '{"sound":false}', { enabled: true, sound: false }],
    ['not booleans count as absent', '{"enabled":"no","sound":0}', { enabled: true, sound: true }],
    ['unreadable text', '{enabled', { enabled: true, sound: true }],
  ])('%s', (_name, text, expected) => {
    expect(readNotificationPrefs(storage(text))).toEqual(expected);
  });
});
