import * as z from 'zod/mini';
import type { CalendarType } from '../foundation/preferences/calendar';
import type { Profile } from './profileQueries';

// zod/mini keeps the start-up JavaScript small (the classic build would ride in the shared chunk).
export const accountSchema = z.object({
  name: z.string().check(z.trim(), z.minLength(1, 'Profile.required')),
  email: z.string().check(z.trim(), z.minLength(1, 'Profile.required'), z.email('Profile.invalidEmail')),
  phone: z.string(),
  native_language: z.enum(['en', 'ar']),
  calendar_type: z.enum(['Hijri', 'Gregorian']),
});
export type AccountFormValues = z.infer<typeof accountSchema>;

/** The form starts from the profile; the calendar from the profile, else this device's choice. */
export function accountDefaults(profile: Profile, storedCalendar: CalendarType | undefined): AccountFormValues {
  const calendar = profile.calendar_type === 'Gregorian' || profile.calendar_type === 'Hijri' ? profile.calendar_type : (storedCalendar ?? 'Hijri');
  return {
    name: profile.name ?? '',
    email: profile.email ?? '',
    phone: profile.phone ?? '',
    native_language: profile.native_language === 'en' ? 'en' : 'ar',
    calendar_type: calendar,
  };
}

export const passwordSchema = z
  .object({
    oldPassword: z.string().check(z.minLength(1, 'Profile.required')),
    newPassword: z.string().check(z.minLength(1, 'Profile.required')),
    confirmPassword: z.string().check(z.minLength(1, 'Profile.required')),
  })
  .check(z.refine((values) => values.confirmPassword === values.newPassword, { path: ['confirmPassword'], message: "Profile.Passwords don't match" }));
export type PasswordFormValues = z.infer<typeof passwordSchema>;
