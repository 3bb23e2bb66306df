import { z } from 'zod';
import { firstPasswordProblem } from './passwordPolicy';

// Messages are translation keys; the views translate them when they show them.
export const emailField = z.string().trim().email('auth.invalidEmail');

export const policyPassword = z.string().superRefine((value, context) => {
  const problem = firstPasswordProblem(value);
  if (problem) context.addIssue({ code: 'custom', message: problem });
});

export const loginSchema = z.object({ email: emailField, password: policyPassword });

export const newPasswordSchema = z
  .object({ newPassword: policyPassword, confirmPassword: policyPassword })
  .superRefine((values, context) => {
    if (values.confirmPassword !== '' && values.newPassword !== values.confirmPassword) {
      context.addIssue({ code: 'custom', path: ['confirmPassword'], message: 'auth.passwordsDoNotMatch' });
    }
  });

export const forgotSchema = z.object({ email: emailField });
export const verifySchema = z.object({ verificationToken: z.string(), code: z.string() });

export type LoginValues = z.infer<typeof loginSchema>;
export type NewPasswordValues = z.infer<typeof newPasswordSchema>;
