// The connect flows of the add-channel dialog: Telegram, e-mail with discovery, WhatsApp by QR
// with its live status, and the official WhatsApp signup (needs Meta settings this build lacks).
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { Spinner } from '../../foundation/ui/Spinner';
import { fieldClass, labelClass, primaryButton } from './DialogShell';
import { channelFailure, discoverEmail, startWhatsappQr, useConnectEmail, useConnectTelegram, useQrStatus } from './queries';
import { advancedComplete, emailConnectBody, failureText, isBotToken, isEmailShape, isPort, qrSource, type AdvancedMail } from './rules';
import type { EmailSettings } from './types';

export interface FlowProps {
  onDone(): void;
}

function useFail() {
  const { t } = useTranslation();
  return (error: unknown, fallback: string) => failureText(channelFailure(error), t('Channels.noKindPermission'), fallback);
}

export function TelegramFlow({ onDone }: FlowProps) {
  const { t } = useTranslation();
  const fail = useFail();
  const connect = useConnectTelegram();
  const [token, setToken] = useState('');
  const [name, setName] = useState('');
  const [left, setLeft] = useState(false);
  const tokenOk = isBotToken(token);
  const nameOk = name.trim().length >= 1 && name.trim().length <= 100;
  return (
    <form
      className="flex flex-col gap-4"
      data-testid="telegram-flow"
      onSubmit={(event) => {
        event.preventDefault();
        if (!tokenOk || !nameOk) return;
        connect.mutate(
          { bot_token: token.trim(), display_name: name.trim() },
          {
            onSuccess: () => {
              toast.success(t('Channels.telegram.connected'));
              onDone();
            },
            onError: (error) => toast.error(fail(error, t('Channels.telegram.failed'))),
          },
        );
      }}
    >
      <div>
        <label className={labelClass} htmlFor="tg-token">{t('Channels.telegram.token')}</label>
        <input id="tg-token" type="password" autoComplete="off" dir="ltr" className={fieldClass} value={token} onChange={(e) => setToken(e.target.value)} onBlur={() => setLeft(true)} aria-invalid={left && !tokenOk} data-testid="telegram-token" />
        {left && !tokenOk && <p className="mt-1 text-xs text-destructive" role="alert">{t('Channels.telegram.tokenInvalid')}</p>}
      </div>
      <div>
        <label className={labelClass} htmlFor="tg-name">{t('Channels.telegram.displayName')}</label>
        <input id="tg-name" maxLength={100} className={fieldClass} value={name} placeholder={t('Channels.telegram.displayPlaceholder')} onChange={(e) => setName(e.target.value)} onBlur={() => setLeft(true)} data-testid="telegram-name" />
      </div>
      <button type="submit" className={primaryButton} disabled={!tokenOk || !nameOk || connect.isPending} data-testid="telegram-connect">
        {connect.isPending && <Spinner className="size-4" />}
        {t(connect.isPending ? 'Channels.telegram.connecting' : 'Channels.telegram.connect')}
      </button>
    </form>
  );
}

const EMPTY_ADVANCED: AdvancedMail = { imapHost: '', imapPort: '993', imapLogin: '', smtpHost: '', smtpPort: '587', smtpLogin: '' };

function advancedFrom(settings: EmailSettings | null, email: string): AdvancedMail {
  return {
    imapHost: settings?.imap_address ?? '',
    imapPort: String(settings?.imap_port ?? 993),
    imapLogin: settings?.imap_login || email,
    smtpHost: settings?.smtp_address ?? '',
    smtpPort: String(settings?.smtp_port ?? 587),
    smtpLogin: settings?.smtp_login || email,
  };
}

export function EmailFlow({ onDone }: FlowProps) {
  const { t } = useTranslation();
  const fail = useFail();
  const connect = useConnectEmail();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [name, setName] = useState('');
  const [leftEmail, setLeftEmail] = useState(false);
  const [suggested, setSuggested] = useState<EmailSettings | null>(null);
  const [detect, setDetect] = useState<{ state: 'idle' | 'busy' | 'done' | 'failed'; error?: string }>({ state: 'idle' });
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [advanced, setAdvanced] = useState<AdvancedMail>(EMPTY_ADVANCED);
  const lastLooked = useRef('');
  const emailOk = isEmailShape(email);
  const shownName = name || (emailOk ? email.split('@')[0] : '');

  useEffect(() => {
    if (!emailOk || email === lastLooked.current) return;
    const timer = setTimeout(() => {
      lastLooked.current = email;
      setDetect({ state: 'busy' });
      discoverEmail(email).then(
        (settings) => {
          if (lastLooked.current !== email) return;
          setSuggested(settings);
          setAdvanced(advancedFrom(settings, email));
          setDetect({ state: 'done' });
          if (!settings.detected) setAdvancedOpen(true);
        },
        (error: unknown) => {
          if (lastLooked.current !== email) return;
          setSuggested(null);
          setAdvanced(advancedFrom(null, email));
          setDetect({ state: 'failed', error: fail(error, t('Channels.mail.detectFailed')) });
          setAdvancedOpen(true);
        },
      );
    }, 400);
    return () => clearTimeout(timer);
  }, [email, emailOk, fail, t]);

  const settingsReady = advancedOpen ? advancedComplete(advanced) : !!suggested;
  const canConnect = emailOk && password !== '' && shownName.trim() !== '' && shownName.trim().length <= 100 && settingsReady && !connect.isPending;
  const advancedField = (key: keyof AdvancedMail, label: string, port = false) => (
    <div>
      <label className={labelClass} htmlFor={`mail-${key}`}>{t(label)}</label>
      <input
        id={`mail-${key}`}
        dir="ltr"
        inputMode={port ? 'numeric' : undefined}
        className={fieldClass}
        value={advanced[key]}
        aria-invalid={port && advanced[key] !== '' && !isPort(advanced[key])}
        onChange={(e) => setAdvanced({ ...advanced, [key]: e.target.value })}
      />
      {port && advanced[key] !== '' && !isPort(advanced[key]) && <p className="mt-1 text-xs text-destructive">{t('Channels.mail.portInvalid')}</p>}
    </div>
  );

  return (
    <form
      className="flex flex-col gap-4"
      data-testid="email-flow"
      onSubmit={(event) => {
        event.preventDefault();
        if (!canConnect) return;
        connect.mutate(emailConnectBody(email, password, shownName, suggested, advancedOpen ? advanced : null), {
          onSuccess: () => {
            toast.success(t('Channels.mail.connected'));
            onDone();
          },
          onError: (error) => {
            toast.error(fail(error, t('Channels.mail.failed')));
            setAdvanced((current) => (current.imapHost ? current : advancedFrom(suggested, email)));
            setAdvancedOpen(true);
          },
        });
      }}
    >
      <p className="text-sm text-ink-2 dark:text-white/70">{t('Channels.mail.intro')}</p>
      <div>
        <label className={labelClass} htmlFor="mail-address">{t('Channels.mail.address')}</label>
        <input id="mail-address" type="email" dir="ltr" className={fieldClass} value={email} onChange={(e) => setEmail(e.target.value.trim())} onBlur={() => setLeftEmail(true)} aria-invalid={leftEmail && !emailOk} data-testid="email-address" />
        {leftEmail && email !== '' && !emailOk && <p className="mt-1 text-xs text-destructive" role="alert">{t('Channels.mail.invalid')}</p>}
        <p className="mt-1 text-xs text-ink-3 dark:text-white/55" role="status" data-testid="email-detect">
          {detect.state === 'busy' && t('Channels.mail.detecting')}
          {detect.state === 'done' && suggested?.detected && t('Channels.mail.detected', { provider: t(`Channels.mail.provider.${suggested.provider ?? 'custom'}`) })}
          {detect.state === 'done' && !suggested?.detected && t('Channels.mail.notDetected')}
          {detect.state === 'failed' && detect.error}
        </p>
      </div>
      <div>
        <label className={labelClass} htmlFor="mail-password">{t('Channels.mail.password')}</label>
        <input id="mail-password" type="password" autoComplete="off" className={fieldClass} value={password} onChange={(e) => setPassword(e.target.value)} data-testid="email-password" />
        <p className="mt-1 text-xs text-ink-3 dark:text-white/55">{t('Channels.mail.passwordHelp')}</p>
      </div>
      <div>
        <label className={labelClass} htmlFor="mail-name">{t('Channels.mail.displayName')}</label>
        <input id="mail-name" maxLength={100} className={fieldClass} value={shownName} onChange={(e) => setName(e.target.value)} data-testid="email-name" />
      </div>
      <button type="button" className="self-start text-sm font-semibold text-primary dark:text-[#9db4ff]" aria-expanded={advancedOpen} onClick={() => {
        if (!advancedOpen && !advanced.imapHost) setAdvanced(advancedFrom(suggested, email));
        setAdvancedOpen(!advancedOpen);
      }}>
        {t(advancedOpen ? 'Channels.mail.hideAdvanced' : 'Channels.mail.advanced')}
      </button>
      {advancedOpen && (
        <div className="grid grid-cols-2 gap-3 rounded-xl bg-surface-2 p-3 dark:bg-white/5" data-testid="email-advanced">
          <p className="col-span-2 text-xs text-ink-3 dark:text-white/55">{t('Channels.mail.advancedNote')}</p>
          {advancedField('imapHost', 'Channels.mail.imapHost')}
          {advancedField('imapPort', 'Channels.mail.imapPort', true)}
          <div className="col-span-2">{advancedField('imapLogin', 'Channels.mail.imapLogin')}</div>
          {advancedField('smtpHost', 'Channels.mail.smtpHost')}
          {advancedField('smtpPort', 'Channels.mail.smtpPort', true)}
          <div className="col-span-2">{advancedField('smtpLogin', 'Channels.mail.smtpLogin')}</div>
        </div>
      )}
      <button type="submit" className={primaryButton} disabled={!canConnect} data-testid="email-connect">
        {connect.isPending && <Spinner className="size-4" />}
        {t(connect.isPending ? 'Channels.mail.connecting' : 'Channels.mail.connect')}
      </button>
    </form>
  );
}

export function WhatsappQrFlow({ onDone }: FlowProps) {
  const { t } = useTranslation();
  const fail = useFail();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [link, setLink] = useState<{ channelId: string; qr: string | null } | null>(null);
  const status = useQrStatus(link?.channelId ?? null);
  const open = status.data?.state === 'open';
  const qr = status.data?.qr_base64 || link?.qr || null;
  const done = useRef(false);
  useEffect(() => {
    if (!open || done.current) return;
    done.current = true;
    toast.success(t('Channels.qr.connected'));
    onDone();
  }, [open, onDone, t]);
  return (
    <div className="flex flex-col gap-4" data-testid="whatsapp-qr-flow">
      <p className="text-sm text-ink-2 dark:text-white/70">{t('Channels.qr.intro')}</p>
      {!link ? (
        <>
          <div>
            <label className={labelClass} htmlFor="qr-name">{t('Channels.qr.name')}</label>
            <input id="qr-name" maxLength={100} className={fieldClass} value={name} placeholder={t('Channels.qr.namePlaceholder')} onChange={(e) => setName(e.target.value)} />
          </div>
          <button
            type="button"
            className={primaryButton}
            disabled={busy}
            data-testid="qr-generate"
            onClick={() => {
              setBusy(true);
              startWhatsappQr(name).then(
                (result) => setLink({ channelId: String(result.channel_id), qr: result.qr_base64 ?? null }),
                (error: unknown) => toast.error(fail(error, t('Channels.qr.failed'))),
              ).finally(() => setBusy(false));
            }}
          >
            {busy && <Spinner className="size-4" />}
            {t(busy ? 'Channels.qr.preparing' : 'Channels.qr.generate')}
          </button>
        </>
      ) : (
        <div className="flex flex-col items-center gap-3 text-center" data-testid="qr-shown" data-channel-id={link.channelId}>
          {qr ? <img src={qrSource(qr)} alt={t('Channels.qr.image')} className="size-56 rounded-xl bg-white p-2" /> : <p className="text-sm">{t('Channels.qr.loadingQr')}</p>}
          <p className="text-sm">{t('Channels.qr.instructions')}</p>
          <p className="flex items-center gap-2 text-xs text-ink-3 dark:text-white/55" role="status">
            <Spinner className="size-3.5" />
            {t('Channels.qr.waiting')}
          </p>
        </div>
      )}
    </div>
  );
}

export function WhatsappCloudFlow() {
  const { t } = useTranslation();
  // The embedded signup needs a Meta application id and configuration id; this build has neither.
  return (
    <div className="flex flex-col gap-4" data-testid="whatsapp-cloud-flow">
      <p className="text-sm text-ink-2 dark:text-white/70">{t('Channels.cloud.intro')}</p>
      <button type="button" className={primaryButton} disabled style={{ backgroundColor: '#25D366' }}>
        {t('Channels.cloud.connect')}
      </button>
    </div>
  );
}
