// The sign-in form's rules, kept apart from the form library the other auth forms use so that the
// sign-in view loads without it. The e-mail pattern is zod's own, so both forms agree.
import { regexes } from 'zod/v4/core';
import type { MappableForm } from '../foundation/errors/fieldErrorMapping';
import { firstPasswordProblem } from './passwordPolicy';

export type LoginField = 'email' | 'password';
export type LoginValues = Record<LoginField, string>;
/** Translation keys (rule failures) or translated texts (server answers) by field; "root" for the form. */
export type LoginErrors = Partial<Record<LoginField | 'root', string>>;

export const LOGIN_FIELDS: readonly LoginField[] = ['email', 'password'];

/** The rule failures of each field, as translation keys. */
export function loginProblems(values: LoginValues): LoginErrors {
  const problems: LoginErrors = {};
  if (!regexes.email.test(values.email)) problems.email = 'auth.invalidEmail';
  const password = firstPasswordProblem(values.password);
  if (password) problems.password = password;
  return problems;
}

/** Lets the server's field errors land on the form's error record. */
export function mappableLogin(values: LoginValues, setErrors: (change: (current: LoginErrors) => LoginErrors) => void): MappableForm {
  return {
    getValues: () => ({ ...values }),
    setError: (name, error) => {
      if (name === 'email' || name === 'password' || name === 'root') setErrors((current) => ({ ...current, [name]: error.message }));
    },
  };
}
