import { mappable } from '../../foundation/errors/fieldErrorMapping';
import { useState } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { Link, useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { setting } from '../../foundation/config';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { queryClient } from '../../foundation/query/queryClient';
import { Button } from '../../foundation/ui/Button';
import { TextField } from '../../foundation/ui/TextField';
import { runWorkspaceExitHooks } from '.././exitHooks';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi, verifyEmailPath } from '../authApi';
import { markSignedIn, setShowAuthSkeleton } from '../authPortal';
import { FormError } from '../FormError';
import { loginSchema, type LoginValues } from '../schemas';
import { refetchSession } from '../session';
import { setWorkspace } from '../workspaceStore';
import { GoogleButton } from './GoogleButton';

export function LoginPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [submitting, setSubmitting] = useState(false);
  const form = useForm<LoginValues>({ resolver: zodResolver(loginSchema), defaultValues: { email: '', password: '' } });
  const { errors } = form.formState;

  const onSubmit = form.handleSubmit(async (values) => {
    setSubmitting(true);
    try {
      setShowAuthSkeleton(true);
      runWorkspaceExitHooks();
      setWorkspace(null);
      queryClient.clear();
      const { data } = await authApi.signIn({ ...values, turnstile_token: setting('TURNSTILE_PLACEHOLDER_TOKEN') });
      markSignedIn();
      if (data?.isDeviceVerified && data?.isEmailAddressVerified) {
        await refetchSession();
        setShowAuthSkeleton(false);
        navigate('/workspaces/select-account');
      } else {
        navigate(verifyEmailPath(values.email, data?.verificationToken ?? '', Date.now()));
      }
    } catch (error) {
      fieldErrorMapping(error, mappable(form));
    } finally {
      setSubmitting(false);
    }
  });

  return (
    <>
      <AuthHeader prompt={t('auth.dontHaveAccount')} action={t('auth.signUp')} to="/auth/signup" />
      <AuthCard title={t('auth.welcomeBack')} subtitle={t('auth.welcomeText')}>
        <form onSubmit={onSubmit} noValidate className="flex flex-col gap-5" data-testid="login-form">
          <TextField
            label={t('auth.yourEmail')}
            type="email"
            autoComplete="username"
            placeholder={t('auth.emailPlaceholder')}
            dir="ltr"
            autoFocus
            error={errors.email?.message && t(errors.email.message)}
            {...form.register('email')}
          />
          <div className="flex flex-col gap-2">
            <TextField
              label={t('auth.password')}
              type="password"
              autoComplete="current-password"
              placeholder="********"
              dir="ltr"
              toggleLabels={{ show: t('auth.showPassword'), hide: t('auth.hidePassword') }}
              error={errors.password?.message && t(errors.password.message)}
              {...form.register('password')}
            />
            <Link to="/auth/forgot-password" className="self-end rounded text-sm font-medium text-primary hover:underline focus-visible:outline-2 focus-visible:outline-primary">
              {t('auth.forgotPassword')}
            </Link>
          </div>
          <FormError message={errors.root?.message} />
          <Button type="submit" loading={submitting} className="w-full">
            {t('auth.login')}
          </Button>
        </form>
        <div className="my-6 flex items-center gap-3 text-[13px] text-ink-3">
          <span className="h-px flex-1 bg-line" />
          <span>{t('auth.orContinueWith')}</span>
          <span className="h-px flex-1 bg-line" />
        </div>
        <GoogleButton />
      </AuthCard>
    </>
  );
}
