import { mappable } from '../../foundation/errors/fieldErrorMapping';
import { useState } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { Link, useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { Button } from '../../foundation/ui/Button';
import { TextField } from '../../foundation/ui/TextField';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi } from '../authApi';
import { FormError } from '../FormError';
import { forgotSchema } from '../schemas';

export function ForgotPasswordPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [submitting, setSubmitting] = useState(false);
  const form = useForm<{ email: string }>({ resolver: zodResolver(forgotSchema), mode: 'onBlur', defaultValues: { email: '' } });
  const { errors } = form.formState;

  const onSubmit = form.handleSubmit(async ({ email }) => {
    setSubmitting(true);
    try {
      const envelope = await authApi.forgotPassword(email);
      form.reset();
      const token = envelope.data?.verificationToken ?? '';
      navigate(`/auth/verify-email?email=${encodeURIComponent(email)}&token=${encodeURIComponent(token)}&callbackUrl=${encodeURIComponent('/auth/reset-password')}`);
    } catch (error) {
      fieldErrorMapping(error, mappable(form));
    } finally {
      setSubmitting(false);
    }
  });

  return (
    <>
      <AuthHeader />
      <AuthCard title={t('auth.forgotTitle')} subtitle={t('auth.forgotText')}>
        <form onSubmit={onSubmit} noValidate className="flex flex-col gap-5" data-testid="forgot-form">
          <TextField
            label={t('auth.yourEmail')}
            type="email"
            autoComplete="email"
            placeholder={t('auth.emailPlaceholder')}
            dir="ltr"
            autoFocus
            error={errors.email?.message && t(errors.email.message)}
            {...form.register('email')}
          />
          <FormError message={errors.root?.message} />
          <Button type="submit" loading={submitting} className="w-full">
            {t('auth.sendMeCode')}
          </Button>
          <Link to="/auth/login" className="self-center rounded text-sm font-medium text-primary hover:underline focus-visible:outline-2 focus-visible:outline-primary">
            {t('auth.orSignIn')}
          </Link>
        </form>
      </AuthCard>
    </>
  );
}
