import { describe, expect, it, vi } from 'vitest';
import { validateClientConfig } from './clientConfig';
import { shouldSilenceConsole, silenceConsole } from './console';
import { administrationHost, conversationLink, isAdministrationHost, shareOrigin } from './hosts';

const valid = {
  API_URL: 'https://api.example.com/v2', GOOGLE_CLIENT_ID: 'id', RUN_MODE: 'production', SOCKET_URL: 'https://api.example.com/',
  FIREBASE_API_KEY: 'k', FIREBASE_AUTH_DOMAIN: 'd', FIREBASE_PROJECT_ID: 'p', FIREBASE_STORAGE_BUCKET: 'b',
  FIREBASE_MESSAGING_SENDER_ID: '1', FIREBASE_APP_ID: 'a', FIREBASE_MEASUREMENT_ID: 'm', VAPID_KEY: 'v', CHAT_AI_URL: 'c',
};

describe('client configuration', () => {
  it('accepts a complete record', () => {
    expect(validateClientConfig(valid).API_URL).toBe('https://api.example.com/v2');
  });
  it.each([
    ['a relative API_URL', { API_URL: '/v2' }, /API_URL/],
    ['a missing SOCKET_URL', { SOCKET_URL: undefined }, /SOCKET_URL/],
    ['a missing VAPID_KEY', { VAPID_KEY: undefined }, /VAPID_KEY/],
    ['a non-text RUN_MODE', { RUN_MODE: 3 }, /RUN_MODE/],
    ['a non-text optional DEBUG_MODE', { DEBUG_MODE: 1 }, /DEBUG_MODE/],
    ['two broken keys, both named', { API_URL: 'api', CHAT_AI_URL: null }, /API_URL: must be an absolute URL; CHAT_AI_URL: /],
  ])('refuses %s', (_name, change, message) => {
    expect(() => validateClientConfig({ ...valid, ...change })).toThrow(message);
  });

  it('keeps the optional keys given and leaves unknown keys out', () => {
    const checked = validateClientConfig({ ...valid, DEBUG_MODE: 'ON', SENTRY_DSN_DESKTOP: 'x' });
    expect(checked.DEBUG_MODE).toBe('ON');
    expect(checked.TARGET_APP).toBeUndefined();
    expect(Object.keys(checked)).not.toContain('SENTRY_DSN_DESKTOP');
    expect(Object.isFrozen(checked)).toBe(true);
  });

  it.each([
    ['production', 'OFF', true],
    ['production', undefined, true],
    ['production', 'ON', false],
    ['development', 'OFF', false],
  ])('console silenced for %s / %s: %s', (runMode, debugMode, silenced) => {
    expect(shouldSilenceConsole(runMode, debugMode)).toBe(silenced);
  });

  it('silences information but keeps warnings', () => {
    const warn = vi.fn();
    const log = vi.fn();
    const target = { log, info: log, warn, error: warn } as unknown as Console;
    silenceConsole(target);
    target.log('hidden');
    target.warn('shown');
    expect(log).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledWith('shown');
  });
});

describe('hosts and links', () => {
  it.each([
    ['kelvora.localhost', 's.localhost', false],
    ['s.localhost', 's.localhost', true],
    ['chat.kelvora.com', 's.kelvora.com', false],
    ['s.kelvora.com', 's.kelvora.com', true],
    ['app.tovrin.com', 's.rebuild.tovrin.com', false],
    ['example.org', 's.example.org', false],
  ])('%s', (hostname, admin, isAdmin) => {
    expect(administrationHost(hostname)).toBe(admin);
    expect(isAdministrationHost(hostname)).toBe(isAdmin);
  });

  it('uses the public origin for the chat target', () => {
    expect(shareOrigin({ targetApp: 'CHAT', nativeOrigin: 'https://chat.kelvora.com', pageOrigin: 'http://kelvora.localhost:34115' })).toBe('https://chat.kelvora.com');
    expect(shareOrigin({ targetApp: undefined, nativeOrigin: 'https://chat.kelvora.com', pageOrigin: 'http://x' })).toBe('http://x');
    expect(shareOrigin({ targetApp: 'CHAT', nativeOrigin: undefined, pageOrigin: 'http://x' })).toBe('http://x');
  });

  it.each([
    [undefined, 'https://o/w/acme/chat?chatId=5&chatType=groups'],
    ['m9', 'https://o/w/acme/chat?chatId=5&chatType=groups&targetMessageId=m9'],
  ])('conversation link with message %s', (message, link) => {
    expect(conversationLink('https://o', 'acme', 5, 'groups', message)).toBe(link);
  });
});
