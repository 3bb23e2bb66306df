import { useForm, type UseFormReturn } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useTranslation } from 'react-i18next';
import { Button } from '../foundation/ui/Button';
import { TextField } from '../foundation/ui/TextField';
import { FormError } from './FormError';
import { PasswordChecklist } from './PasswordChecklist';
import { newPasswordSchema, type NewPasswordValues } from './schemas';

export function useNewPasswordForm() {
  return useForm<NewPasswordValues>({ resolver: zodResolver(newPasswordSchema), mode: 'onBlur', defaultValues: { newPassword: '', confirmPassword: '' } });
}

export function NewPasswordForm({ form, onSubmit, submitting, submitLabel, confirmLabel, newPlaceholder, testId }: {
  form: UseFormReturn<NewPasswordValues>;
  onSubmit: (values: NewPasswordValues) => Promise<void>;
  submitting: boolean;
  submitLabel: string;
  confirmLabel: string;
  newPlaceholder: string;
  testId: string;
}) {
  const { t } = useTranslation();
  const { errors } = form.formState;
  const [password, confirmation] = form.watch(['newPassword', 'confirmPassword']);
  const toggle = { show: t('auth.showPassword'), hide: t('auth.hidePassword') };
  return (
    <form onSubmit={form.handleSubmit(onSubmit)} noValidate className="flex flex-col gap-5" data-testid={testId}>
      <TextField
        label={t('auth.password')}
        type="password"
        autoComplete="new-password"
        placeholder={newPlaceholder}
        dir="ltr"
        autoFocus
        toggleLabels={toggle}
        error={errors.newPassword?.message && t(errors.newPassword.message)}
        {...form.register('newPassword')}
      />
      <TextField
        label={confirmLabel}
        type="password"
        autoComplete="new-password"
        placeholder="********"
        dir="ltr"
        toggleLabels={toggle}
        error={errors.confirmPassword?.message && t(errors.confirmPassword.message)}
        {...form.register('confirmPassword')}
      />
      <PasswordChecklist password={password ?? ''} confirmation={confirmation ?? ''} />
      <FormError message={errors.root?.message} />
      <Button type="submit" loading={submitting} className="w-full">
        {submitLabel}
      </Button>
    </form>
  );
}
