import { zodResolver } from '@hookform/resolvers/zod';
import { useQueryClient } from '@tanstack/react-query';
import { Controller, useForm } from 'react-hook-form';
import { useTranslation } from 'react-i18next';
import { changeLanguage, fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { mappable } from '../foundation/errors/fieldErrorMapping';
import { useCalendarPreference } from '../foundation/preferences/calendar';
import { accountDefaults, accountSchema as schema, type AccountFormValues as Values } from './accountForm';
import { toast } from '../foundation/shell/toast';
import { Button } from '../foundation/ui/Button';
import { TextField } from '../foundation/ui/TextField';
import { refetchSession } from '../session/session';
import { PhoneField } from './PhoneField';
import { profileKey, useSaveAccount, type Profile } from './profileQueries';


const selectClass =
  'h-11 w-full rounded-xl border border-line bg-white px-3 text-[15px] text-ink outline-none focus:border-primary focus:ring-4 focus:ring-primary/15 dark:border-white/15 dark:bg-white/5 dark:text-white';

export function AccountTab({ profile }: { profile: Profile }) {
  const { t, i18n } = useTranslation();
  const client = useQueryClient();
  const storedCalendar = useCalendarPreference((state) => state.calendarType);
  const setCalendarType = useCalendarPreference((state) => state.setCalendarType);
  const form = useForm<Values>({ resolver: zodResolver(schema), defaultValues: accountDefaults(profile, storedCalendar) });
  const save = useSaveAccount();
  const { errors } = form.formState;
  const message = (text?: string) => (text ? t(text) : undefined);

  const onSubmit = async ({ calendar_type, ...values }: Values) => {
    const request = save.mutateAsync(values);
    toast.promise(request, {
      loading: translate('Profile.Editing profile'),
      success: translate('Profile.Profile edited successfully!'),
      error: (error) => fieldErrorMapping(error, mappable(form)),
    });
    try {
      await request;
    } catch {
      return; // the notice and the fields tell what went wrong
    }
    setCalendarType(calendar_type);
    if (values.native_language !== i18n.language) await changeLanguage(values.native_language);
    await Promise.all([client.invalidateQueries({ queryKey: profileKey() }), refetchSession()]);
  };

  return (
    <form onSubmit={form.handleSubmit(onSubmit)} noValidate className="max-w-2xl space-y-6" data-testid="profile-account-form">
      <h2 className="text-lg font-bold">{t('Profile.User Information')}</h2>
      <div className="grid gap-5 sm:grid-cols-2">
        <TextField label={t('Profile.Name')} autoComplete="name" error={message(errors.name?.message)} {...form.register('name')} />
        <TextField label={t('Profile.Email')} type="email" dir="ltr" autoComplete="email" error={message(errors.email?.message)} {...form.register('email')} />
        <Controller
          control={form.control}
          name="phone"
          render={({ field }) => <PhoneField label={t('Profile.Phone')} value={field.value} onChange={field.onChange} error={message(errors.phone?.message)} />}
        />
        <label className="flex flex-col gap-1.5">
          <span className="text-sm font-medium text-ink-2 dark:text-white/70">{t('Profile.Language')}</span>
          <select className={selectClass} data-testid="profile-language" {...form.register('native_language')}>
            <option value="en">English</option>
            <option value="ar">العربية</option>
          </select>
        </label>
        <label className="flex flex-col gap-1.5">
          <span className="text-sm font-medium text-ink-2 dark:text-white/70">{t('Profile.Calendar Type')}</span>
          <select className={selectClass} data-testid="profile-calendar" {...form.register('calendar_type')}>
            <option value="Hijri">{t('Profile.Hijri')}</option>
            <option value="Gregorian">{t('Profile.Gregorian')}</option>
          </select>
        </label>
      </div>
      <Button type="submit" loading={save.isPending} data-testid="profile-save">
        {t('Profile.Save')}
      </Button>
    </form>
  );
}
