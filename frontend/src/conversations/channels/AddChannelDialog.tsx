// "Choose how to connect": the brand picker (only kinds the member may use), each brand's flow,
// and the Permissions tab for members who may read the Channels module.
import { ArrowLeft } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { EmailFlow, TelegramFlow, WhatsappCloudFlow, WhatsappQrFlow } from './ConnectFlows';
import { DialogShell } from './DialogShell';
import { PermissionsTab } from './PermissionsTab';
import { ProviderBadge } from './ProviderBadge';
import { BRANDS, type Provider } from './rules';

const FLOW_TITLES: Partial<Record<Provider, string>> = {
  telegram: 'Channels.telegram.title',
  email: 'Channels.mail.title',
  whatsapp_qr: 'Channels.qr.title',
  whatsapp: 'Channels.cloud.title',
};

export function AddChannelDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const { hasChannelKind, hasPermission, session } = useSession();
  const [tab, setTab] = useState<'connect' | 'permissions'>('connect');
  const [flow, setFlow] = useState<Provider | null>(null);
  const mayManage = session?.is_owner === true || hasPermission('Channels', ['can_get', 'can_get_private']) === true;
  const brands = BRANDS.filter((brand) => hasChannelKind(brand.kind));
  const title = flow ? t(FLOW_TITLES[flow] ?? 'Channels.chooseHow') : t('Channels.chooseHow');
  const tabClass = (on: boolean) => `flex-1 rounded-lg py-1.5 text-sm font-semibold ${on ? 'bg-white shadow-sm dark:bg-white/15' : 'text-ink-2 dark:text-white/60'}`;

  const body = () => {
    if (tab === 'permissions') return <PermissionsTab />;
    if (flow)
      return (
        <div className="flex flex-col gap-4">
          <button type="button" className="flex items-center gap-1 self-start text-sm font-semibold text-primary dark:text-[#9db4ff]" onClick={() => setFlow(null)} data-testid="flow-back">
            <ArrowLeft className="size-4 rtl:-scale-x-100" aria-hidden />
            {t('Channels.back')}
          </button>
          {flow === 'telegram' && <TelegramFlow onDone={onClose} />}
          {flow === 'email' && <EmailFlow onDone={onClose} />}
          {flow === 'whatsapp_qr' && <WhatsappQrFlow onDone={onClose} />}
          {flow === 'whatsapp' && <WhatsappCloudFlow />}
        </div>
      );
    return (
      <div className="flex flex-col gap-3">
        <p className="text-sm text-ink-2 dark:text-white/70">{t('Channels.pickerText')}</p>
        <div className="grid grid-cols-2 gap-2">
          {brands.map((brand) => (
            <button
              key={brand.provider}
              type="button"
              disabled={!brand.available}
              onClick={() => setFlow(brand.provider)}
              data-testid={`brand-${brand.provider}`}
              className="flex items-center gap-3 rounded-xl border border-line p-3 text-start hover:border-primary hover:bg-primary-soft disabled:cursor-not-allowed disabled:opacity-50 disabled:hover:border-line disabled:hover:bg-transparent dark:border-white/15 dark:hover:bg-white/5"
            >
              <ProviderBadge kind={brand.kind} className="size-8" />
              <span className="min-w-0">
                <span className="block text-sm font-semibold">{t(brand.labelKey)}</span>
                {!brand.available && <span className="block text-xs text-ink-3">{t('Channels.comingSoon')}</span>}
              </span>
            </button>
          ))}
        </div>
      </div>
    );
  };

  return (
    <DialogShell title={title} onClose={onClose} testId="add-channel" width={520}>
      {mayManage && !flow && (
        <div role="tablist" className="mb-4 flex gap-1 rounded-xl bg-surface-2 p-1 dark:bg-white/5">
          <button type="button" role="tab" aria-selected={tab === 'connect'} className={tabClass(tab === 'connect')} onClick={() => setTab('connect')}>{t('Channels.tabConnect')}</button>
          <button type="button" role="tab" aria-selected={tab === 'permissions'} className={tabClass(tab === 'permissions')} onClick={() => setTab('permissions')} data-testid="tab-permissions">{t('Channels.tabPermissions')}</button>
        </div>
      )}
      {body()}
    </DialogShell>
  );
}
