// "Pick which channels to show": unticking a channel hides its conversations.
import { useTranslation } from 'react-i18next';
import { DialogShell, primaryButton } from './DialogShell';
import { useInboxState } from './inboxState';
import { useChannels } from './queries';
import { kindLabelKey } from './rules';

export function ChannelFilterDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const channels = useChannels().data ?? [];
  const hidden = useInboxState((state) => state.hidden);
  const setHidden = useInboxState((state) => state.setHidden);
  return (
    <DialogShell title={t('Channels.filterTitle')} onClose={onClose} testId="channel-filter" width={420}>
      <ul className="flex flex-col gap-1">
        {channels.map((channel) => {
          const kind = t(kindLabelKey(channel.channel_kind));
          return (
            <li key={channel.id}>
              <label className="flex items-center gap-3 rounded-lg px-2 py-2 hover:bg-surface-2 dark:hover:bg-white/5">
                <input
                  type="checkbox"
                  className="size-4 accent-primary"
                  checked={!hidden.has(channel.id)}
                  data-testid="filter-channel"
                  onChange={(event) => {
                    const next = new Set(hidden);
                    if (event.target.checked) next.delete(channel.id);
                    else next.add(channel.id);
                    setHidden(next);
                  }}
                />
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm font-semibold"><bdi>{channel.display_name || kind}</bdi></span>
                  <span className="block text-xs text-ink-3 dark:text-white/55">{kind}</span>
                </span>
              </label>
            </li>
          );
        })}
      </ul>
      <div className="mt-4 flex justify-between">
        <button type="button" className="text-sm font-semibold text-primary dark:text-[#9db4ff]" onClick={() => setHidden(new Set())}>{t('Channels.selectAll')}</button>
        <button type="button" className={primaryButton} onClick={onClose} data-testid="filter-done">{t('Channels.done')}</button>
      </div>
    </DialogShell>
  );
}
