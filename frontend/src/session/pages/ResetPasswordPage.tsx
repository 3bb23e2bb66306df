import { mappable } from '../../foundation/errors/fieldErrorMapping';
import { useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/shell/toast';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi } from '../authApi';
import { setShowAuthSkeleton } from '../authPortal';
import { NewPasswordForm, useNewPasswordForm } from '../NewPasswordForm';
import { clearSession } from '../session';

export function ResetPasswordPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const [submitting, setSubmitting] = useState(false);
  const form = useNewPasswordForm();

  const onSubmit = async ({ newPassword }: { newPassword: string }) => {
    setSubmitting(true);
    try {
      await authApi.resetPassword({ newPassword, verificationToken: params.get('token') ?? '' });
      form.reset();
      clearSession();
      setShowAuthSkeleton(true);
      navigate('/auth/login');
    } catch (error) {
      toast.error(fieldErrorMapping(error, mappable(form)));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <>
      <AuthHeader />
      <AuthCard title={t('auth.resetTitle')} subtitle={t('auth.resetText')}>
        <NewPasswordForm
          form={form}
          onSubmit={onSubmit}
          submitting={submitting}
          submitLabel={t('auth.resetMyPassword')}
          confirmLabel={t('auth.passwordConfirmation')}
          newPlaceholder="******"
          testId="reset-form"
        />
      </AuthCard>
    </>
  );
}
