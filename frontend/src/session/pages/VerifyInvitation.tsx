import axios from 'axios';
import { useEffect, useRef, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { CheckCircle2, XCircle } from 'lucide-react';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { readJson, StorageKeys } from '../../foundation/preferences/localStore';
import { toast } from '../../foundation/shell/toast';
import { Spinner } from '../../foundation/ui/Spinner';
import { AuthCard } from '../AuthCard';
import { AuthHeader } from '../AuthHeader';
import { authApi } from '../authApi';
import type { WorkspaceAccount } from '../workspaceStore';

type Phase = 'idle' | 'verifying' | 'verified' | 'failed';

export function VerifyInvitation() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const token = params.get('token') ?? params.get('t');
  const [phase, setPhase] = useState<Phase>(token ? 'verifying' : 'idle');
  const sent = useRef(false);

  useEffect(() => {
    if (!token || sent.current) return;
    sent.current = true;
    (async () => {
      try {
        const envelope = await authApi.verifyInvitation(token);
        if (!envelope?.status) throw new Error(envelope?.message || 'Invitation verification failed');
        setPhase('verified');
        toast.success(t('auth.invitationVerifiedToast'));
        if (envelope.data?.isNewUser) {
          navigate(`/auth/create-password?token=${encodeURIComponent(token)}`);
          return;
        }
        const workspace = readJson<WorkspaceAccount | null>(StorageKeys.workspace);
        navigate(workspace?.domain ? `/w/${workspace.domain}/chat` : '/workspaces/select-account');
      } catch (error) {
        setPhase('failed');
        toast.error(fieldErrorMapping(error));
        if (axios.isAxiosError(error) && error.response?.status === 409) navigate('/auth/login');
      }
    })();
  }, [token, navigate, t]);

  return (
    <>
      <AuthHeader />
      <AuthCard title={t('auth.verifyInvitation')}>
        {phase !== 'idle' && (
          <p className="flex items-center gap-3 text-[15px] text-ink-2" role="status" data-testid="invitation-status">
            {phase === 'verifying' && <Spinner className="size-5 text-primary" />}
            {phase === 'verified' && <CheckCircle2 className="size-5 text-emerald-700" />}
            {phase === 'failed' && <XCircle className="size-5 text-destructive" />}
            {phase === 'verifying' && t('auth.verifyingInvitation')}
            {phase === 'verified' && t('auth.invitationVerified')}
            {phase === 'failed' && t('auth.invitationFailed')}
          </p>
        )}
      </AuthCard>
    </>
  );
}
