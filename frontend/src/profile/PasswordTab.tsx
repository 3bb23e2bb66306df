import { zodResolver } from '@hookform/resolvers/zod';
import { useForm } from 'react-hook-form';
import { useTranslation } from 'react-i18next';
import { mappable } from '../foundation/errors/fieldErrorMapping';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { toast } from '../foundation/shell/toast';
import { Button } from '../foundation/ui/Button';
import { TextField } from '../foundation/ui/TextField';
import { passwordSchema, type PasswordFormValues } from './accountForm';
import { useChangePassword } from './profileQueries';

type Values = PasswordFormValues;

const EMPTY: Values = { oldPassword: '', newPassword: '', confirmPassword: '' };

export function PasswordTab() {
  const { t } = useTranslation();
  const form = useForm<Values>({ resolver: zodResolver(passwordSchema), defaultValues: EMPTY });
  const change = useChangePassword();
  const { errors } = form.formState;
  const message = (text?: string) => (text ? t(text) : undefined);
  const toggle = { show: t('auth.showPassword'), hide: t('auth.hidePassword') };

  // The confirmation stays here; only the two passwords travel.
  const onSubmit = async ({ oldPassword, newPassword }: Values) => {
    const request = change.mutateAsync({ oldPassword, newPassword });
    toast.promise(request, {
      loading: translate('Profile.Changing password'),
      success: translate('Profile.Password changed successfully!'),
      error: (error) => fieldErrorMapping(error, mappable(form)),
    });
    try {
      await request;
      form.reset(EMPTY);
    } catch {
      // shown on the fields and in the notice
    }
  };

  return (
    <form onSubmit={form.handleSubmit(onSubmit)} noValidate className="max-w-md space-y-5" data-testid="profile-password-form">
      <h2 className="text-lg font-bold">{t('Profile.Change Password')}</h2>
      {(['oldPassword', 'newPassword', 'confirmPassword'] as const).map((name) => (
        <TextField
          key={name}
          label={t(name === 'oldPassword' ? 'Profile.Current Password' : name === 'newPassword' ? 'Profile.New Password' : 'Profile.Confirm Password')}
          type="password"
          dir="ltr"
          required
          autoComplete={name === 'oldPassword' ? 'current-password' : 'new-password'}
          toggleLabels={toggle}
          error={message(errors[name]?.message)}
          {...form.register(name)}
        />
      ))}
      <Button type="submit" loading={change.isPending} data-testid="profile-password-save">
        {t('Profile.Change Password')}
      </Button>
    </form>
  );
}
