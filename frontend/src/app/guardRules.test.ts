import { describe, expect, it } from 'vitest';
import { decideGuard, notFoundTarget, type GuardInput } from './guardRules';

const base: GuardInput = { path: '/', status: 'authenticated', invalidWorkspace: false, signedOutByError: false, hasCachedSession: true, workspaceDomain: undefined };

describe('guard', () => {
  it.each<[string, Partial<GuardInput>, string | undefined]>([
    ['signed out at a chat view goes to sign-in', { path: '/w/acme/chat', status: 'unauthenticated' }, '/auth/login'],
    ['signed out on a sign-in view stays', { path: '/auth/forgot-password', status: 'unauthenticated' }, undefined],
    ['a 440 session error counts as signed out', { path: '/w/acme/chat', status: 'error', signedOutByError: true }, '/auth/login'],
    ['signed in with a workspace at login goes to its chat', { path: '/auth/login', workspaceDomain: 'acme' }, '/w/acme/chat'],
    ['signed in with a workspace at the root goes to its chat', { path: '/', workspaceDomain: 'acme' }, '/w/acme/chat'],
    ['signed in at create-password stays', { path: '/auth/create-password', workspaceDomain: 'acme' }, undefined],
    ['signed in at the invitation view stays', { path: '/auth/v', workspaceDomain: 'acme' }, undefined],
    ['signed in without a workspace at login goes to the chooser', { path: '/auth/login' }, '/workspaces/select-account'],
    ['signed in without a workspace on the chooser stays', { path: '/workspaces/select-account' }, undefined],
    ['signed in on an admin path goes to the chat', { path: '/admin/home', workspaceDomain: 'acme' }, '/w/acme/chat'],
    ['422 at verify-email stays', { path: '/auth/verify-email', status: 'error', invalidWorkspace: true }, undefined],
    ['422 at the root goes to the chooser', { path: '/', status: 'error', invalidWorkspace: true }, '/workspaces/select-account'],
    ['422 at a chat view goes to the chooser', { path: '/w/acme/chat', status: 'error', invalidWorkspace: true }, '/workspaces/select-account'],
    ['a public path never redirects', { path: '/qr/upload/abc', status: 'unauthenticated' }, undefined],
    ['signed in inside the workspace area stays', { path: '/w/acme/chat', workspaceDomain: 'acme' }, undefined],
  ])('%s', (_name, input, redirect) => {
    expect(decideGuard({ ...base, ...input }).redirect).toBe(redirect);
  });

  it.each<[string, Partial<GuardInput>, 'loading' | 'error' | undefined]>([
    ['loading without a cached session off the sign-in views', { path: '/', status: 'loading', hasCachedSession: false }, 'loading'],
    ['no loading overlay on a sign-in view', { path: '/auth/login', status: 'loading', hasCachedSession: false }, undefined],
    ['error screen for an unexplained failure', { path: '/w/acme/chat', status: 'error', hasCachedSession: false }, 'error'],
    ['no error screen on the chooser', { path: '/workspaces/select-account', status: 'error', hasCachedSession: false }, undefined],
    ['no error screen when the error means signed out', { path: '/', status: 'error', hasCachedSession: false, signedOutByError: true }, undefined],
    ['no overlay with a cached session', { path: '/', status: 'error', hasCachedSession: true }, undefined],
  ])('overlay: %s', (_name, input, overlay) => {
    expect(decideGuard({ ...base, ...input }).overlay).toBe(overlay);
  });

  it.each([
    [{ status: 'error' as const, invalidWorkspace: true, workspaceDomain: 'acme' }, '/workspaces/select-account'],
    [{ status: 'unauthenticated' as const, invalidWorkspace: false, workspaceDomain: undefined }, '/auth/login'],
    [{ status: 'authenticated' as const, invalidWorkspace: false, workspaceDomain: 'acme' }, '/w/acme/chat'],
    [{ status: 'authenticated' as const, invalidWorkspace: false, workspaceDomain: undefined }, '/workspaces/select-account'],
    [{ status: 'error' as const, invalidWorkspace: false, workspaceDomain: 'acme' }, undefined],
    [{ status: 'error' as const, invalidWorkspace: false, signedOutByError: true, workspaceDomain: undefined }, '/auth/login'],
  ])('not-found target %o', (input, target) => {
    expect(notFoundTarget(input)).toBe(target);
  });
});
