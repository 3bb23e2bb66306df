import { mappable } from '../../foundation/errors/fieldErrorMapping';
import { useEffect, useRef, useState } from 'react';
import { useForm } from 'react-hook-form';
import { useNavigate, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { MailCheck } from 'lucide-react';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { removeKey } from '../../foundation/preferences/localStore';
import { toast } from '../../foundation/shell/toast';
import { Button } from '../../foundation/ui/Button';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi, verificationDestination } from '../authApi';
import { setShowAuthSkeleton } from '../authPortal';
import { CodeInput } from '../CodeInput';
import { FormError } from '../FormError';
import { formatCountdown, remainingSeconds, resendKey, startResendCountdown } from '../resendTimer';
import { forgetIdentityLists, refetchSession } from '../session';

interface VerifyValues {
  verificationToken: string;
  code: string;
}

export function VerifyEmail() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const email = params.get('email');
  const token = params.get('token');
  const callbackUrl = params.get('callbackUrl');
  const key = resendKey(email);

  const form = useForm<VerifyValues>({ defaultValues: { verificationToken: token ?? '', code: '' } });
  const code = form.watch('code');
  const [submitting, setSubmitting] = useState(false);
  // One code check at a time, whether the sixth character, Enter or the button asked for it.
  const inFlight = useRef(false);
  const [attempt, setAttempt] = useState(0);
  const [resending, setResending] = useState(false);
  const [countdown, setCountdown] = useState(() => remainingSeconds(key, Date.now()));

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = setTimeout(() => {
      const next = countdown - 1;
      if (next <= 0) removeKey(key);
      setCountdown(next);
    }, 1000);
    return () => clearTimeout(timer);
  }, [countdown, key]);

  const submit = form.handleSubmit(async (values) => {
    if (inFlight.current) return;
    inFlight.current = true;
    setSubmitting(true);
    try {
      const destination = verificationDestination(callbackUrl, token);
      if (callbackUrl === '/auth/reset-password') {
        await authApi.verifyResetCode(values);
        removeKey(key);
      } else {
        await authApi.verifySignInCode(values);
        forgetIdentityLists();
        removeKey(key);
        setShowAuthSkeleton(false);
        await refetchSession();
      }
      navigate(destination);
    } catch (error) {
      toast.error(fieldErrorMapping(error, mappable(form)));
      // A refused code is cleared so the next one is typed from the first slot.
      form.setValue('code', '');
      setAttempt((count) => count + 1);
    } finally {
      inFlight.current = false;
      setSubmitting(false);
    }
  });

  const resend = async () => {
    if (!token || countdown > 0 || resending) return;
    setResending(true);
    try {
      const envelope = await authApi.resendCode(token);
      const current = envelope.data?.verificationToken;
      if (current) {
        form.setValue('verificationToken', current);
        // The address carries the newest token, so a reload still checks the newest code.
        setParams(
          (previous) => {
            const next = new URLSearchParams(previous);
            next.set('token', current);
            return next;
          },
          { replace: true },
        );
      }
      form.setValue('code', '');
      setCountdown(startResendCountdown(key, Date.now()));
      toast.success(envelope.message || t('auth.codeSent'));
    } catch (error) {
      toast.error(fieldErrorMapping(error));
    } finally {
      setResending(false);
    }
  };

  const codeError = form.formState.errors.code?.message;
  return (
    <>
      <AuthHeader />
      <AuthCard
        title={t('auth.verifyTitle')}
        subtitle={
          <>
            <span className="mb-4 flex size-12 items-center justify-center rounded-2xl bg-primary-soft text-primary">
              <MailCheck className="size-6" />
            </span>
            {t('auth.verifyText')}
            {email && (
              <span className="mt-1 block font-semibold text-ink" data-testid="verify-email-address">
                <bdi dir="ltr">{email}</bdi>
              </span>
            )}
          </>
        }
      >
        <form onSubmit={submit} noValidate className="flex flex-col gap-5" data-testid="verify-form">
          <CodeInput
            key={attempt}
            value={code}
            invalid={Boolean(codeError)}
            onChange={(value) => {
              // A refused code's field error would hold back the next submission.
              form.clearErrors();
              form.setValue('code', value);
            }}
            onComplete={() => void submit()}
            onEnter={() => void submit()}
          />
          {codeError && <p className="text-[13px] font-medium text-destructive">{codeError}</p>}
          <FormError message={form.formState.errors.root?.message} />
          <Button type="submit" loading={submitting} className="w-full">
            {t('auth.verify')}
          </Button>
          <p className="text-center text-sm text-ink-2">
            {t('auth.didNotGetCode')}{' '}
            <button
              type="button"
              onClick={() => void resend()}
              disabled={countdown > 0 || resending || !token}
              data-testid="resend-code"
              className="rounded font-semibold text-primary hover:underline focus-visible:outline-2 focus-visible:outline-primary disabled:cursor-not-allowed disabled:text-ink-3 disabled:no-underline"
            >
              {countdown > 0 ? (
                <>
                  {t('auth.resendIn')} <span dir="ltr">{formatCountdown(countdown)}</span>
                </>
              ) : (
                t('auth.resendCode')
              )}
            </button>
          </p>
        </form>
      </AuthCard>
    </>
  );
}
