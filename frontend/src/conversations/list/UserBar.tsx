import * as Tooltip from '@radix-ui/react-tooltip';
import { Settings } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { avatarInitial, nameColor } from '../../foundation/ui/nameColor';
import { displayNameOf } from '../../session/displayName';
import { useSession } from '../../session/session';
import { useSettingsDialog, useUpdatePanelArea } from './settingsSlot';

/** The member's own card at the foot of the conversation list, with the settings button; it owns the update panel. */
export function UserBar() {
  const UpdatePanel = useUpdatePanelArea();
  if (!UpdatePanel) return <UserBarContent />;
  return <UpdatePanel>{({ updateAvailable, update }) => <UserBarContent updateAvailable={updateAvailable} update={update} />}</UpdatePanel>;
}

function UserBarContent({ updateAvailable = false, update }: { updateAvailable?: boolean; update?: unknown }) {
  const { t } = useTranslation();
  const { session } = useSession();
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  // The dialog opens without a Radix trigger, so it cannot hand focus back by itself.
  const wasOpen = useRef(false);
  useEffect(() => {
    if (wasOpen.current && !open) button.current?.focus();
    wasOpen.current = open;
  }, [open]);
  const SettingsDialog = useSettingsDialog();
  const name = displayNameOf(session);
  return (
    <div data-testid="user-bar" className="flex h-14 shrink-0 items-center gap-2.5 border-t border-line px-3 dark:border-white/10">
      <span className="relative inline-flex size-8 shrink-0 items-center justify-center rounded-full text-sm font-bold text-white" style={{ background: nameColor(name) }} aria-hidden>
        {avatarInitial(name)}
        <span className="absolute -end-0.5 -bottom-0.5 size-3 rounded-full border-2 border-white bg-emerald-500 dark:border-[#1f1f24]" />
      </span>
      <span className="min-w-0 flex-1 leading-tight">
        <span className="block truncate text-[13px] font-semibold text-ink dark:text-white/90" data-testid="user-bar-name">
          {name}
        </span>
        <span className="block text-[11.5px] text-emerald-700 dark:text-emerald-400">{t('Chat.Online')}</span>
      </span>
      {SettingsDialog && (
        <Tooltip.Provider>
          <Tooltip.Root delayDuration={250}>
            <Tooltip.Trigger asChild>
              <button
                ref={button}
                type="button"
                aria-label={t('Chat.User Settings')}
                data-testid="open-settings"
                onClick={() => setOpen(true)}
                className="relative flex size-8 shrink-0 items-center justify-center rounded-lg text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary dark:text-white/60 dark:hover:bg-white/10 dark:hover:text-white"
              >
                <Settings className="size-[18px]" aria-hidden />
                {updateAvailable && <span className="absolute end-1 top-1 size-2 rounded-full bg-rose-500" data-testid="settings-update-dot" aria-hidden />}
              </button>
            </Tooltip.Trigger>
            <Tooltip.Portal>
              <Tooltip.Content side="top" sideOffset={6} className="z-[60] rounded-md bg-ink px-2 py-1 text-xs font-medium text-white shadow-lg dark:bg-white dark:text-ink">
                {t('Chat.User Settings')}
              </Tooltip.Content>
            </Tooltip.Portal>
          </Tooltip.Root>
        </Tooltip.Provider>
      )}
      {open && SettingsDialog && <SettingsDialog onClose={() => setOpen(false)} update={update} />}
    </div>
  );
}
