import { describe, expect, it } from 'vitest';
import { loginProblems, mappableLogin, type LoginErrors } from './loginForm';

describe('sign-in form rules', () => {
  it.each([
    ['a valid pair', 'owner@demo.test', 'Demo#2026pass', {}],
    ['no e-mail at all', '', 'Demo#2026pass', { email: 'auth.invalidEmail' }],
    ['an address without a domain', 'owner@demo', 'Demo#2026pass', { email: 'auth.invalidEmail' }],
    ['two dots in a row', 'own..er@demo.test', 'Demo#2026pass', { email: 'auth.invalidEmail' }],
    ['a short password', 'owner@demo.test', 'D#1a', { password: 'passwordPolicy.minLength' }],
    ['a password without a special character', 'owner@demo.test', 'Demo2026pass', { password: 'passwordPolicy.special' }],
    ['both wrong', 'x', '', { email: 'auth.invalidEmail', password: 'passwordPolicy.minLength' }],
  ])('%s', (_name, email, password, expected) => {
    expect(loginProblems({ email, password })).toEqual(expected);
  });

  it("puts the server's field errors on the form and keeps what was there", () => {
    let errors: LoginErrors = { password: 'passwordPolicy.special' };
    const form = mappableLogin({ email: 'a@b.co', password: 'x' }, (change) => (errors = change(errors)));
    form.setError('email', { type: 'server', message: 'No account with this e-mail' });
    form.setError('root', { type: 'server', message: 'Wrong e-mail or password' });
    form.setError('unknown', { type: 'server', message: 'ignored' });
    expect(errors).toEqual({ password: 'passwordPolicy.special', email: 'No account with this e-mail', root: 'Wrong e-mail or password' });
    expect(form.getValues()).toEqual({ email: 'a@b.co', password: 'x' });
  });
});
