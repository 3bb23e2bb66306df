import { AlertTriangle, WifiOff } from 'lucide-react';
import { isUnanswered } from '../errors/fieldErrorMapping';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { fieldErrorMapping } from '../i18n/i18n';
import { Button } from '../ui/Button';

export function SessionErrorScreen({ error, refetching, onRetry }: { error: unknown; refetching: boolean; onRetry: () => void }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const unreachable = isUnanswered(error);
  const Icon = unreachable ? WifiOff : AlertTriangle;
  return (
    <div role="alertdialog" aria-labelledby="session-error-text" data-testid="session-error" data-kind={unreachable ? 'network' : 'server'} className="fixed inset-0 z-[100] flex flex-col items-center justify-center gap-5 bg-surface-2 p-6 text-center">
      <span className="flex size-16 items-center justify-center rounded-full bg-primary text-white">
        <Icon className="size-8" />
      </span>
      <p id="session-error-text" className="max-w-md text-base font-medium text-destructive">
        {fieldErrorMapping(error)}
      </p>
      <div className="flex gap-3">
        <Button onClick={onRetry} loading={refetching} autoFocus>
          {t('general.retry')}
        </Button>
        <Button variant="secondary" onClick={() => navigate('/auth/login')}>
          {t('general.back to login')}
        </Button>
      </div>
    </div>
  );
}
