import * as Dialog from '@radix-ui/react-dialog';
import * as Tabs from '@radix-ui/react-tabs';
import { Activity, Bell, ChevronLeft, ChevronRight, Info, LogOut, Palette, Repeat, UserRound, X, type LucideIcon } from 'lucide-react';
import { setting } from '../../foundation/config';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { avatarInitial, nameColor } from '../../foundation/ui/nameColor';
import { AppearanceTab } from '../../foundation/preferences/AppearanceTab';
import { LanguageSwitch } from '../../foundation/i18n/LanguageSwitch';
import { Spinner } from '../../foundation/ui/Spinner';
import { displayNameOf } from '../../session/displayName';
import { useSession } from '../../session/session';
import { useLogout } from '../../session/useLogout';
import { useWorkspace } from '../../session/workspaceStore';
import { DiagnosticsTab } from './DiagnosticsTab';
import { NotificationsTab } from './NotificationsTab';
import { AppVersionTab, type UpdatePanelHandle } from '../update';
import { diagnosticsMembersFrom, FIRST_SETTINGS_TAB, sectionHeaderOf, settingsSectionsFor, type SettingsTab, type SettingsTabId } from './settingsTabs';

const ICONS: Record<SettingsTabId, LucideIcon> = { 'my profile': UserRound, appearance: Palette, notifications: Bell, appversion: Info, diagnostics: Activity, accounts: Repeat, logout: LogOut };
const DIAGNOSTICS_MEMBERS = diagnosticsMembersFrom(setting('DIAGNOSTICS_MEMBER_IDS'));

const itemClass =
  'flex w-full items-center gap-2.5 rounded-lg px-3 py-2 text-start text-[13.5px] font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary';
const idleColours = 'text-ink-2 hover:text-ink dark:text-white/70 dark:hover:text-white';
const idle = 'hover:bg-white dark:hover:bg-white/5';
const selected = 'data-[state=active]:bg-white data-[state=active]:text-primary data-[state=active]:shadow-sm dark:data-[state=active]:bg-white/10 dark:data-[state=active]:text-white';

/** The wide settings dialog: profile card and tabs on the start side, the chosen tab on the other. */
export function SettingsDialog({ onClose, update }: { onClose(): void; update?: UpdatePanelHandle }) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const workspace = useWorkspace();
  const { session } = useSession();
  const { handleLogout, isLoggingOut } = useLogout();
  const [tab, setTab] = useState<SettingsTabId>(FIRST_SETTINGS_TAB);
  const name = displayNameOf(session);
  const colour = nameColor(name);
  const profilePath = `/w/${workspace?.domain ?? ''}/profile`;
  const sections = settingsSectionsFor(session?.member_id, DIAGNOSTICS_MEMBERS);

  const runAction = (item: SettingsTab) => {
    if (item.action === 'accounts') {
      onClose();
      navigate('/workspaces/select-account');
    } else if (item.action === 'logout' && !isLoggingOut) {
      void handleLogout();
    }
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid="settings-dialog"
          className="fixed start-1/2 top-1/2 z-50 flex h-[85vh] w-[80vw] min-w-[640px] -translate-y-1/2 overflow-hidden rounded-2xl bg-white shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          {/* Radix tabs write their own dir (ltr unless told): the dialog follows the language. */}
          <Tabs.Root
            dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
            value={tab}
            onValueChange={(value) => setTab(value as SettingsTabId)}
            orientation="vertical"
            className="flex min-w-0 flex-1"
          >
            <div className="flex w-[250px] shrink-0 flex-col gap-4 overflow-y-auto border-e border-line bg-surface-2 p-4 dark:border-white/10 dark:bg-[#1b1b1f]">
              <button
                type="button"
                data-testid="settings-profile-card"
                onClick={() => {
                  onClose();
                  navigate(profilePath);
                }}
                className="flex items-center gap-3 rounded-xl bg-white p-3 text-start shadow-sm outline-none hover:shadow focus-visible:ring-2 focus-visible:ring-primary dark:bg-white/5"
              >
                <span className="flex size-12 shrink-0 items-center justify-center rounded-full text-lg font-bold text-white" style={{ background: colour }} aria-hidden>
                  {avatarInitial(name)}
                </span>
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm font-semibold">{name}</span>
                  <span className="block text-xs text-ink-3 dark:text-white/50">{t('Chat.Profile')}</span>
                </span>
                {i18n.language === 'ar' ? <ChevronLeft className="size-4 shrink-0 text-ink-3" aria-hidden /> : <ChevronRight className="size-4 shrink-0 text-ink-3" aria-hidden />}
              </button>
              {sections.map((section) => (
                <div key={section.headerKey}>
                  <p className="px-3 pb-1.5 text-[11px] font-bold tracking-wide text-ink-3 uppercase">{t(section.headerKey)}</p>
                  {section.tabs.some((item) => item.action) ? (
                    <div className="space-y-0.5">
                      {section.tabs.map((item) => {
                        const Icon = ICONS[item.id];
                        const busy = item.action === 'logout' && isLoggingOut;
                        return (
                          <button
                            key={item.id}
                            type="button"
                            data-testid={`settings-tab-${item.id.replace(' ', '-')}`}
                            aria-disabled={busy || undefined}
                            onClick={() => runAction(item)}
                            className={`${itemClass} ${idle} ${item.action === 'logout' ? 'text-destructive dark:text-rose-400' : idleColours}`}
                          >
                            {busy ? <Spinner className="size-4" /> : <Icon className="size-4" aria-hidden />}
                            {busy ? t('Chat.loggingOut') : t(item.titleKey)}
                          </button>
                        );
                      })}
                    </div>
                  ) : (
                    <Tabs.List aria-label={t(section.headerKey)} className="space-y-0.5">
                      {section.tabs.map((item) => {
                        const Icon = ICONS[item.id];
                        return (
                          <Tabs.Trigger key={item.id} value={item.id} data-testid={`settings-tab-${item.id.replace(' ', '-')}`} className={`${itemClass} ${idle} ${idleColours} ${selected}`}>
                            <Icon className="size-4" aria-hidden />
                            <span className="flex-1">{t(item.titleKey)}</span>
                            {item.id === 'appversion' && update?.state.updateInfo?.available && (
                              <span className="size-2 rounded-full bg-rose-500" data-testid="settings-appversion-dot" aria-hidden />
                            )}
                          </Tabs.Trigger>
                        );
                      })}
                    </Tabs.List>
                  )}
                </div>
              ))}
            </div>
            <div className="flex min-w-0 flex-1 flex-col">
              <div className="flex h-14 shrink-0 items-center justify-between border-b border-line px-6 dark:border-white/10">
                <Dialog.Title className="text-base font-bold" data-testid="settings-section-header">
                  {t(sectionHeaderOf(tab))}
                </Dialog.Title>
                <Dialog.Description className="sr-only">{t('Chat.User Settings')}</Dialog.Description>
                <Dialog.Close
                  aria-label={t('Chat.closeSettings')}
                  className="rounded-lg p-1.5 text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 dark:hover:text-white"
                >
                  <X className="size-5" />
                </Dialog.Close>
              </div>
              <div className="min-h-0 flex-1 overflow-y-auto p-6">
                <Tabs.Content value="appearance" className="max-w-xl outline-none" data-testid="settings-appearance">
                  <AppearanceTab displayName={name} nameColor={colour} />
                  <div className="mt-6">
                    <LanguageSwitch />
                  </div>
                </Tabs.Content>
                <Tabs.Content value="notifications" className="outline-none">
                  <NotificationsTab />
                </Tabs.Content>
                {sections.some((section) => section.tabs.some((item) => item.id === 'diagnostics')) && (
                  <Tabs.Content value="diagnostics" className="outline-none">
                    <DiagnosticsTab memberId={String(session?.member_id ?? '')} />
                  </Tabs.Content>
                )}
                <Tabs.Content value="appversion" className="outline-none" data-testid="settings-appversion">
                  {update?.present ? (
                    <AppVersionTab panel={update} />
                  ) : (
                    <p className="text-sm text-ink-3 dark:text-white/60" data-testid="app-version-desktop-only">
                      {t('Chat.appVersionDesktopOnly')}
                    </p>
                  )}
                </Tabs.Content>
                <Tabs.Content value="my profile" className="outline-none" data-testid="settings-my-profile">
                  <div className="flex items-center gap-4">
                    <span className="flex size-16 items-center justify-center rounded-full text-2xl font-bold text-white" style={{ background: colour }} aria-hidden>
                      {avatarInitial(name)}
                    </span>
                    <div className="min-w-0">
                      <p className="truncate text-lg font-semibold">{name}</p>
                      {session?.email && (
                        <p className="truncate text-sm text-ink-3 dark:text-white/50" dir="ltr">
                          {session.email}
                        </p>
                      )}
                    </div>
                  </div>
                </Tabs.Content>
              </div>
            </div>
          </Tabs.Root>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
