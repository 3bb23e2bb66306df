// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { nativeFailureOf, nativeGoogle } from './google';

describe('nativeFailureOf', () => {
  it.each([
    [new Error('cancelled'), null],
    [new Error('state_mismatch'), 'state_mismatch'],
    [new Error('access_denied'), 'access_denied'],
    [new Error('timeout'), 'timeout'],
    [new Error('browser_unavailable'), 'browser_unavailable'],
    [new Error('invalid_response'), 'unknown'],
    ['SignInWithGoogle takes an address, a client id and a scope', 'unknown'],
  ])('%s', (error, failure) => {
    expect(nativeFailureOf(error)).toBe(failure);
  });
});

describe('nativeGoogle', () => {
  const host = window as unknown as { go?: unknown };
  afterEach(() => {
    delete host.go;
  });

  it.each([
    ['a plain browser', undefined, false],
    ['a host without the sign-in methods', { main: { App: { GetAppInfo: () => Promise.resolve('') } } }, false],
    ['the desktop host', { main: { App: { SignInWithGoogle: () => Promise.reject(new Error('x')), CancelGoogleSignIn: () => Promise.resolve(true) } } }, true],
  ])('%s', (_name, go, offered) => {
    host.go = go;
    expect(nativeGoogle() !== undefined).toBe(offered);
  });
});
