import { X } from 'lucide-react';
import { useLayoutEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { formatFileSize } from './formatFileSize';
import type { UpdatePanelHandle } from './useUpdatePanel';

/** The offer across the top of the window; the whole strip starts (or retries) the download. */
export function UpdateBanner({ panel }: { panel: UpdatePanelHandle }) {
  const { t } = useTranslation();
  const { updateInfo, bannerShown, errorKey, status, downloading, progress } = panel.state;
  const shown = !!updateInfo?.available && bannerShown;
  const strip = useRef<HTMLDivElement>(null);
  // The workspace layout leaves this much room at the top, so the strip covers nothing.
  useLayoutEffect(() => {
    const element = strip.current;
    if (!shown || !element) return;
    const root = document.documentElement;
    const publish = () => root.style.setProperty('--update-banner-height', `${element.offsetHeight}px`);
    publish();
    const observer = new ResizeObserver(publish);
    observer.observe(element);
    return () => {
      observer.disconnect();
      root.style.removeProperty('--update-banner-height');
    };
  }, [shown]);
  if (!shown) return null;

  let message;
  if (errorKey) {
    message = (
      <span className="block">
        <span className="block">{t(errorKey)}</span>
        <span className="block text-xs opacity-85">{t('Chat.Tap to retry')}</span>
      </span>
    );
  } else if (status.key === 'Chat.Download complete! Installing') {
    message = <span>{t('Chat.Download complete! Installing')}</span>;
  } else if (downloading && progress) {
    const percent = Math.round(progress.percent);
    message = (
      <span className="block w-full max-w-md">
        <span className="block">
          {t('Chat.Downloading update')} <span dir="ltr">{percent}%</span>
        </span>
        <span className="mt-1 block h-1 overflow-hidden rounded-full bg-white/30">
          <span className="block h-full rounded-full bg-white transition-[width]" style={{ width: `${percent}%` }} data-testid="update-banner-progress" />
        </span>
        <span className="mt-0.5 block text-xs opacity-85" dir="ltr">
          {formatFileSize(progress.downloaded)} / {formatFileSize(progress.total)} {progress.speed}
        </span>
      </span>
    );
  } else {
    message = (
      <span>
        {t('Chat.New version available')} <span dir="ltr">v{updateInfo.version}</span>
        {t('Chat.bannerSeparator')}
        {t('Chat.Download it now!')}
      </span>
    );
  }

  return createPortal(
    <div
      ref={strip}
      role="status"
      data-testid="update-banner"
      data-error={errorKey ? 'true' : undefined}
      className={`fixed inset-x-0 top-0 z-[70] flex min-h-10 items-center justify-center px-12 py-2 text-center text-sm font-medium text-white shadow-md ${
        errorKey ? 'bg-destructive' : 'bg-success'
      }`}
    >
      <button
        type="button"
        data-testid="update-banner-action"
        onClick={panel.startDownload}
        className="flex w-full cursor-pointer justify-center text-center outline-none focus-visible:underline"
      >
        {message}
      </button>
      <button
        type="button"
        aria-label={t('Chat.closeBanner')}
        data-testid="update-banner-close"
        onClick={panel.dismissBanner}
        className="absolute end-3 top-1/2 -translate-y-1/2 rounded-md p-1 outline-none hover:bg-white/20 focus-visible:ring-2 focus-visible:ring-white"
      >
        <X className="size-4" aria-hidden />
      </button>
    </div>,
    document.body,
  );
}
