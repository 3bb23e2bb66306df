import { AlertTriangle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';

export function RecordFailed({ onRetry }: { onRetry: () => void }) {
  const { t } = useTranslation();
  return (
    <div role="alert" className="flex flex-col items-center gap-3 py-8 text-center">
      <AlertTriangle className="size-6 text-destructive" aria-hidden />
      <p className="text-sm text-ink-2">{t('Records.loadFailed')}</p>
      <Button variant="secondary" onClick={onRetry}>
        {t('general.retry')}
      </Button>
    </div>
  );
}
