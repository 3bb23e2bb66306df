import { mappable } from '../../foundation/errors/fieldErrorMapping';
import { useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi } from '../authApi';
import { forgetIdentityLists, refetchSession } from '../session';
import { NewPasswordForm, useNewPasswordForm } from '../NewPasswordForm';

export function CreatePasswordPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const [submitting, setSubmitting] = useState(false);
  const form = useNewPasswordForm();

  const onSubmit = async ({ newPassword }: { newPassword: string }) => {
    setSubmitting(true);
    try {
      await authApi.setPassword({ newPassword, t: params.get('token') ?? '' });
      form.reset();
      // The server signed the new member in: one session request, and the guard lets the
      // chooser be (no workspace yet) instead of sending a stale signed-out state to sign-in.
      forgetIdentityLists();
      await refetchSession().catch((error: unknown) => console.warn('Session refetch after the first password failed:', error));
      navigate('/workspaces/select-account');
    } catch (error) {
      fieldErrorMapping(error, mappable(form));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <>
      <AuthHeader prompt={t('auth.haveAccount')} action={t('auth.login')} to="/auth/login" />
      <AuthCard title={t('auth.createPasswordTitle')} subtitle={t('auth.createPasswordText')}>
        <NewPasswordForm
          form={form}
          onSubmit={onSubmit}
          submitting={submitting}
          submitLabel={t('auth.createPassword')}
          confirmLabel={t('auth.passwordConfirmationLabel')}
          newPlaceholder="******"
          testId="create-password-form"
        />
      </AuthCard>
    </>
  );
}
