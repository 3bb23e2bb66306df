import { useRef, useState, type ChangeEvent, type FormEvent } from 'react';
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
import { LOGIN_FIELDS, loginProblems, mappableLogin, type LoginErrors, type LoginField, type LoginValues } from '../loginForm';
import { refetchSession } from '../session';
import { setWorkspace } from '../workspaceStore';
import { GoogleButton } from './GoogleButton';

export function LoginPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [submitting, setSubmitting] = useState(false);
  const [values, setValues] = useState<LoginValues>({ email: '', password: '' });
  const [errors, setErrors] = useState<LoginErrors>({});
  // As forms do here: checked on submit, then again on every change once submitted.
  const [submitted, setSubmitted] = useState(false);
  const inputs = useRef<Partial<Record<LoginField, HTMLInputElement | null>>>({});

  const field = (name: LoginField) => ({
    name,
    value: values[name],
    ref: (element: HTMLInputElement | null) => {
      inputs.current[name] = element;
    },
    onChange: (event: ChangeEvent<HTMLInputElement>) => {
      const next = { ...values, [name]: event.target.value };
      setValues(next);
      if (submitted) setErrors((current) => ({ root: current.root, ...loginProblems(next) }));
    },
  });

  const onSubmit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (submitting) return;
    setSubmitted(true);
    const problems = loginProblems(values);
    setErrors(problems);
    const firstInvalid = LOGIN_FIELDS.find((name) => problems[name]);
    if (firstInvalid) {
      inputs.current[firstInvalid]?.focus();
      return;
    }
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
      fieldErrorMapping(error, mappableLogin(values, setErrors));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <>
      <AuthHeader prompt={t('auth.dontHaveAccount')} action={t('auth.signUp')} to="/auth/signup" />
      <AuthCard title={t('auth.welcomeBack')} subtitle={t('auth.welcomeText')}>
        <form onSubmit={(event) => void onSubmit(event)} noValidate className="flex flex-col gap-5" data-testid="login-form">
          <TextField
            label={t('auth.yourEmail')}
            type="email"
            autoComplete="username"
            placeholder={t('auth.emailPlaceholder')}
            dir="ltr"
            autoFocus
            error={errors.email && t(errors.email)}
            {...field('email')}
          />
          <div className="flex flex-col gap-2">
            <TextField
              label={t('auth.password')}
              type="password"
              autoComplete="current-password"
              placeholder="********"
              dir="ltr"
              toggleLabels={{ show: t('auth.showPassword'), hide: t('auth.hidePassword') }}
              error={errors.password && t(errors.password)}
              {...field('password')}
            />
            <Link to="/auth/forgot-password" className="self-end rounded text-sm font-medium text-primary hover:underline focus-visible:outline-2 focus-visible:outline-primary">
              {t('auth.forgotPassword')}
            </Link>
          </div>
          <FormError message={errors.root} />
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
