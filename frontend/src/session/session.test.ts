import { describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../test/translate';
import { verificationDestination, verifyEmailPath } from './authApi';
import { firstPasswordProblem, passwordChecklist } from './passwordPolicy';
import { hasChannelKind, hasChatPermission, hasPermission, isAdmin, isCreator, type PermissionSubject } from './permissions';
import { registerPushForChoice } from './push';
import { formatCountdown, remainingSeconds, resendKey, startResendCountdown } from './resendTimer';
import { sessionStatusOf } from './sessionStatus';

describe('PasswordPolicy', () => {
  it.each([
    ['Ab1!', 'passwordPolicy.minLength'],
    ['ABCDEFG1!', 'passwordPolicy.lowercase'],
    ['abcdefg1!', 'passwordPolicy.uppercase'],
    ['Abcdefgh!', 'passwordPolicy.digit'],
    ['Abcdefgh1', 'passwordPolicy.special'],
    ['abc', 'passwordPolicy.minLength'],
    ['Abcdefg1 ', undefined],
    ['Demo#2026pass', undefined],
  ])('%s → %s', (password, problem) => {
    expect(firstPasswordProblem(password)).toBe(problem);
  });

  it('lists every rule for the checklist', () => {
    expect(passwordChecklist('abcdefgh').map((line) => line.met)).toEqual([true, true, false, false, false]);
  });
});

describe('resend countdown', () => {
  const now = 1_000_000;
  it.each([
    ['20 s after a resend', now + 40_000, 40],
    ['just started', now + 60_000, 60],
    ['half a second left', now + 500, 1],
    ['61 s after a resend', now - 1_000, 0],
  ])('%s', (_name, deadline, seconds) => {
    const storage = memoryStorage({ [resendKey('a@b.c')]: String(deadline) });
    expect(remainingSeconds(resendKey('a@b.c'), now, storage)).toBe(seconds);
    expect(storage.map.has(resendKey('a@b.c'))).toBe(seconds > 0);
  });

  it('keys by address or "unknown" and stores now + 60 s', () => {
    expect(resendKey(null)).toBe('resend-otp-timer-unknown');
    const storage = memoryStorage();
    expect(startResendCountdown(resendKey('x@y.z'), now, storage)).toBe(60);
    expect(storage.map.get('resend-otp-timer-x@y.z')).toBe(String(now + 60_000));
    expect(remainingSeconds(resendKey('nobody'), now, storage)).toBe(0);
  });

  it.each([[59, '0:59'], [60, '1:00'], [5, '0:05'], [125, '2:05']])('%i s reads %s', (seconds, text) => {
    expect(formatCountdown(seconds)).toBe(text);
  });
});

describe('sign-in addresses', () => {
  it('sends the typed address and token to the verification view', () => {
    expect(verifyEmailPath('a+b@x.com', 'tok/1', 42)).toBe('/auth/verify-email?email=a%2Bb%40x.com&token=tok%2F1&time=42');
  });
  it.each([
    [null, 'tok', '/workspaces/select-account'],
    ['/auth/reset-password', 'tok 1', '/auth/reset-password?token=tok%201'],
    ['/auth/reset-password', null, '/auth/reset-password'],
  ])('verified code with callback %s goes to %s', (callback, token, destination) => {
    expect(verificationDestination(callback, token)).toBe(destination);
  });
});

describe('permissions', () => {
  const task = (canGet: boolean) => ({ tab: { id: 1, name: 'Task' }, permission: { id: 9, can_get: canGet } });
  const member = (extra: Partial<PermissionSubject>): PermissionSubject => ({ member_id: 'm1', is_owner: false, ...extra });

  it.each([
    ['no role', member({ role: null }), true, undefined],
    ['a role without Task', member({ role: { name: 'r', role_permissions: [] } }), false, false],
    ['Task can_get false', member({ role: { name: 'r', role_permissions: [task(false)] } }), false, false],
    ['Task can_get true', member({ role: { name: 'r', role_permissions: [task(true)] } }), true, true],
  ])('%s: isAdmin %s, hasPermission %s', (_name, session, admin, permitted) => {
    expect(isAdmin(session)).toBe(admin);
    expect(hasPermission(session, 'Task', 'can_get')).toBe(permitted);
  });

  it('answers any of several flags', () => {
    const session = member({ role: { role_permissions: [{ tab: { id: 2, name: 'Channels' }, permission: { id: 3, can_get: false, can_get_private: true } }] } });
    expect(hasPermission(session, 'Channels', ['can_get', 'can_get_private'])).toBe(true);
    expect(hasPermission(session, 'Channels', 'can_get')).toBe(false);
  });

  it.each([
    ['the second of two role chats grants it', member({ role_system_chats: [{ permissions: { manage_threads: false } }, { permissions: { manage_threads: true } }] }), true],
    ['no role chats', member({ role_system_chats: [] }), false],
    ['an owner', member({ is_owner: true }), true],
  ])('manage_threads when %s', (_name, session, allowed) => {
    expect(hasChatPermission(session, 'manage_threads')).toBe(allowed);
  });

  it('checks channel kinds and creators, and nothing without a session', () => {
    expect(hasChannelKind(member({ channel_kinds: ['email'] }), 'email')).toBe(true);
    expect(hasChannelKind(member({ channel_kinds: ['email'] }), 'sms')).toBe(false);
    expect(isCreator(member({ member_id: 7 }), '7')).toBe(true);
    expect(hasChatPermission(undefined, 'manage_groups')).toBe(false);
    expect(isAdmin(undefined)).toBe(false);
  });
});

describe('session status', () => {
  const query = (over: Partial<Parameters<typeof sessionStatusOf>[0]>) => ({ isRefetching: false, isPending: false, isError: false, data: undefined, ...over });
  it.each([
    [query({ isRefetching: true, data: { data: { id: 1 } } }), 'refetching'],
    [query({ isPending: true }), 'loading'],
    [query({ isError: true }), 'error'],
    [query({ data: { data: { id: 1 } } }), 'authenticated'],
    [query({ data: { data: null } }), 'unauthenticated'],
    [query({ data: { data: {} } }), 'unauthenticated'],
  ])('%o → %s', (input, status) => {
    expect(sessionStatusOf(input)).toBe(status);
  });
});

describe('push step of the account choice', () => {
  const deps = () => ({ getPushToken: vi.fn(async () => 'token-1'), send: vi.fn(async () => ({ status: true, data: null })), ask: vi.fn(async () => 'default' as NotificationPermission) });
  it.each([
    ['granted', 'sent', 1, 0],
    ['default', 'asked', 0, 1],
    ['denied', 'nothing', 0, 0],
  ] as const)('%s → %s', async (permission, outcome, sends, asks) => {
    const d = deps();
    expect(await registerPushForChoice(permission, d)).toBe(outcome);
    expect(d.send).toHaveBeenCalledTimes(sends);
    expect(d.ask).toHaveBeenCalledTimes(asks);
  });

  it('logs and carries on when the token cannot be had', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const d = { ...deps(), getPushToken: vi.fn(async () => { throw new Error('no push service'); }) };
    expect(await registerPushForChoice('granted', d)).toBe('nothing');
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });
});
