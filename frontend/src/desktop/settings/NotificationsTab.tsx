import { useTranslation } from 'react-i18next';
import { useNotificationPrefs } from '../../foundation/preferences/notificationPrefs';
import { isDesktopHost } from '../bridge';

function Toggle({ id, label, hint, checked, onChange }: { id: string; label: string; hint: string; checked: boolean; onChange(next: boolean): void }) {
  return (
    <div className="flex items-start justify-between gap-6 py-4">
      <div className="min-w-0">
        <p id={`${id}-label`} className="text-sm font-semibold">
          {label}
        </p>
        <p id={`${id}-hint`} className="mt-0.5 text-[13px] text-ink-3 dark:text-white/60">
          {hint}
        </p>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-labelledby={`${id}-label`}
        aria-describedby={`${id}-hint`}
        data-testid={id}
        onClick={() => onChange(!checked)}
        className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary focus-visible:ring-offset-2 ${checked ? 'bg-primary' : 'bg-ink-3/40 dark:bg-white/20'}`}
      >
        {/* The knob travels toward the end side, so it mirrors in Arabic. */}
        <span aria-hidden className={`absolute top-0.5 size-5 rounded-full bg-white shadow transition-all ${checked ? 'start-[22px]' : 'start-0.5'}`} />
      </button>
    </div>
  );
}

/** Device preferences for desktop alerts and the message sound. */
export function NotificationsTab() {
  const { t } = useTranslation();
  const { enabled, sound, set } = useNotificationPrefs();
  return (
    <div className="max-w-xl divide-y divide-line dark:divide-white/10" data-testid="settings-notifications">
      {isDesktopHost() && (
        <Toggle id="notifications-enabled" label={t('Chat.desktopNotifications')} hint={t('Chat.desktopNotificationsHint')} checked={enabled} onChange={(next) => set({ enabled: next })} />
      )}
      <Toggle id="notifications-sound" label={t('Chat.notificationSound')} hint={t('Chat.notificationSoundHint')} checked={sound} onChange={(next) => set({ sound: next })} />
    </div>
  );
}
