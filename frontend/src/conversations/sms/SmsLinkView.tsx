// Linking a phone: the steps and the QR code of the current link token.
import * as Tooltip from '@radix-ui/react-tooltip';
import { Download, RefreshCw } from 'lucide-react';
import { QRCodeSVG } from 'qrcode.react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { retryConnection } from '../../realtime/connection';
import { requestSmsLinkToken } from '../../realtime/outbound';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { useSmsRelayState } from '../live/smsRelayState';

/** The companion app's download address: a build setting with the store page as its default. */
export const SMS_APP_URL: string = (import.meta.env.VITE_SMS_APP_URL as string | undefined) || 'https://kelvora.app/download/kelvora-sms';

export function SmsLinkView({ mayLink }: { mayLink: boolean }) {
  const { t } = useTranslation();
  const qrValue = useSmsRelayState((state) => state.qrValue);
  const { isConnected } = useConnectionStatus();
  const copyAddress = async () => {
    try {
      await navigator.clipboard.writeText(SMS_APP_URL);
      toast.success(t('SMS.Link copied successfully!'));
    } catch (error) {
      console.warn('copy failed:', error);
    }
  };
  const steps = [t('SMS.step1'), t('SMS.step2'), t('SMS.step3'), t('SMS.step4')];
  return (
    <div className="flex flex-col items-center gap-8 p-8 md:flex-row md:items-start md:justify-center" data-testid="sms-link-view">
      <div className="max-w-md">
        <h2 className="text-xl font-bold text-ink dark:text-white">{t('SMS.Show your SMS messages')}</h2>
        <p className="mt-2 text-sm leading-relaxed text-ink-3 dark:text-white/60">{t('SMS.linkDescription')}</p>
        <h3 className="mt-6 text-sm font-bold text-ink-2 dark:text-white/80">{t('SMS.Steps to link your mobile phone')}</h3>
        <ol className="mt-3 flex flex-col gap-3">
          {steps.map((step, index) => (
            <li key={step} className="flex items-start gap-3 text-sm text-ink dark:text-white/90">
              <span className="inline-flex size-6 shrink-0 items-center justify-center rounded-full bg-primary/10 text-xs font-bold text-primary">{index + 1}</span>
              {index === 0 ? (
                <Tooltip.Root delayDuration={150}>
                  <Tooltip.Trigger asChild>
                    <button type="button" onClick={() => void copyAddress()} data-testid="sms-download-step" className="inline-flex items-center gap-1.5 text-start font-medium text-primary underline-offset-2 outline-none hover:underline focus-visible:ring-2 focus-visible:ring-primary">
                      <Download className="size-4 shrink-0" aria-hidden />
                      {step}
                    </button>
                  </Tooltip.Trigger>
                  <Tooltip.Portal>
                    <Tooltip.Content side="bottom" sideOffset={8} className="z-[60] flex flex-col items-center gap-2 rounded-xl bg-white p-3 text-xs font-semibold text-ink shadow-xl dark:bg-[#26262c] dark:text-white">
                      {t('SMS.Scan QR to download Kelvora SMS')}
                      <QRCodeSVG value={SMS_APP_URL} size={140} marginSize={1} />
                    </Tooltip.Content>
                  </Tooltip.Portal>
                </Tooltip.Root>
              ) : (
                <span className="pt-0.5">{step}</span>
              )}
            </li>
          ))}
        </ol>
      </div>
      <div className="flex size-[232px] shrink-0 items-center justify-center rounded-2xl border border-line bg-white p-4 shadow-sm dark:border-white/10">
        {!mayLink ? (
          <p className="text-center text-sm text-ink-3" data-testid="sms-link-refused">{t('SMS.You have not permission to link devices')}</p>
        ) : qrValue && isConnected ? (
          <QRCodeSVG value={qrValue} size={200} marginSize={0} data-testid="sms-qr" data-token={qrValue} role="img" aria-label={t('SMS.qrLabel')} />
        ) : (
          <button
            type="button"
            data-testid="sms-qr-regenerate"
            onClick={() => (isConnected ? requestSmsLinkToken() : retryConnection())}
            className="flex flex-col items-center gap-2 rounded-xl p-4 text-center text-sm font-medium text-primary outline-none hover:bg-primary/5 focus-visible:ring-2 focus-visible:ring-primary"
          >
            <RefreshCw className="size-6" aria-hidden />
            {t('SMS.Click here to regenerate QR code')}
          </button>
        )}
      </div>
    </div>
  );
}
