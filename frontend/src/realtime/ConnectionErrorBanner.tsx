import { useTranslation } from 'react-i18next';
import { retryConnection } from './connection';
import type { ConnectionStatus } from './useRealtime';

export function ConnectionErrorBanner({ status }: { status: ConnectionStatus }) {
  const { t } = useTranslation();
  if (!status.isError && status.hasConnection && status.isConnected) return null;
  return (
    <div role="status" className="flex items-center gap-2 border-b border-rose-200 bg-rose-50 px-3 py-2 text-[13px] text-rose-700">
      <span className="size-2 shrink-0 rounded-full bg-rose-500" aria-hidden />
      <span className="font-medium">{t('Chat.connectionError')}</span>
      {status.hasConnection && (
        <button
          type="button"
          className="ms-auto rounded px-2 py-0.5 text-rose-700 underline-offset-2 hover:underline focus-visible:outline-2 focus-visible:outline-rose-500"
          onClick={retryConnection}
        >
          {t('Chat.tryingConnect')}
        </button>
      )}
    </div>
  );
}
