import { Download, RefreshCw } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatFileSize } from './formatFileSize';
import { statusText } from './updatePanel';
import type { UpdatePanelHandle } from './useUpdatePanel';

/** The "App Version" tab: the running version, the check, the offer and the download's progress. */
export function AppVersionTab({ panel }: { panel: UpdatePanelHandle }) {
  const { t } = useTranslation();
  const { currentVersion, checking, downloading, updateInfo, progress, status, errorKey } = panel.state;
  const line = statusText(status, t);
  return (
    <div className="max-w-xl space-y-5" data-testid="app-version-tab">
      <h3 className="text-lg font-semibold">
        {t('Chat.Current App Version')}
        <span dir="ltr" data-testid="app-version-current">
          v{currentVersion}
        </span>
      </h3>
      <div className="flex flex-wrap items-center gap-3">
        <button
          type="button"
          data-testid="app-version-check"
          disabled={checking || downloading}
          onClick={panel.check}
          className="inline-flex items-center gap-2 rounded-lg border border-line bg-white px-4 py-2 text-sm font-medium outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary disabled:cursor-not-allowed disabled:opacity-60 dark:border-white/15 dark:bg-white/5 dark:hover:bg-white/10"
        >
          <RefreshCw className={`size-4 ${checking ? 'animate-spin' : ''}`} aria-hidden />
          {checking ? t('Chat.Checking') : t('Chat.Check update')}
        </button>
        {updateInfo?.available && !downloading && (
          <button
            type="button"
            data-testid="app-version-update"
            onClick={panel.startDownload}
            className="inline-flex items-center gap-2 rounded-lg bg-primary px-4 py-2 text-sm font-medium text-white outline-none hover:bg-primary-hover focus-visible:ring-2 focus-visible:ring-primary focus-visible:ring-offset-2"
          >
            <Download className="size-4" aria-hidden />
            <span>
              {t('Chat.Update to ')}
              <span dir="ltr">v{updateInfo.version}</span>
            </span>
          </button>
        )}
      </div>
      {line && (
        <p className="text-xs text-ink-3 dark:text-white/60" data-testid="app-version-status" aria-live="polite">
          {line}
        </p>
      )}
      {errorKey && (
        <p className="rounded-lg bg-destructive/10 p-3 text-sm text-destructive" role="alert" data-testid="app-version-error">
          {t(errorKey)}
        </p>
      )}
      {downloading && progress && (
        <div className="space-y-2 rounded-xl border border-line bg-surface-2 p-4 dark:border-white/10 dark:bg-white/5" data-testid="app-version-progress">
          <p className="flex justify-between text-sm font-medium">
            <span>{t('Chat.Downloading update')}</span>
            <span dir="ltr">{Math.round(progress.percent)}%</span>
          </p>
          <div className="h-2 overflow-hidden rounded-full bg-line dark:bg-white/10">
            <div className="h-full rounded-full bg-primary transition-[width]" style={{ width: `${Math.round(progress.percent)}%` }} />
          </div>
          <p className="flex justify-between text-xs text-ink-3 dark:text-white/60" dir="ltr">
            <span>
              {formatFileSize(progress.downloaded)} / {formatFileSize(progress.total)}
            </span>
            <span>{progress.speed}</span>
          </p>
        </div>
      )}
    </div>
  );
}
