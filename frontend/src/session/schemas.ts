import * as z from 'zod/mini';
import { firstPasswordProblem } from './passwordPolicy';

// Messages are translation keys; the views translate them when they show them.
export const emailField = z.email('auth.invalidEmail');

export const policyPassword = z.string().check(
  z.superRefine((value, context) => {
    const problem = firstPasswordProblem(value);
    if (problem) context.issues.push({ code: 'custom', message: problem, input: value });
  }),
);

export const newPasswordSchema = z.object({ newPassword: policyPassword, confirmPassword: policyPassword }).check(
  z.superRefine((values, context) => {
    if (values.confirmPassword !== '' && values.newPassword !== values.confirmPassword) {
      context.issues.push({ code: 'custom', path: ['confirmPassword'], message: 'auth.passwordsDoNotMatch', input: values });
    }
  }),
);

export const forgotSchema = z.object({ email: emailField });

export type NewPasswordValues = z.infer<typeof newPasswordSchema>;
