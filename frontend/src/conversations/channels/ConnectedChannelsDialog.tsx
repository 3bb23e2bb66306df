// "Connected channels": each channel with its kind and status, and Disconnect where allowed.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { useSession } from '../../session/session';
import { DialogShell } from './DialogShell';
import { ProviderBadge } from './ProviderBadge';
import { channelFailure, useChannels, useDisconnect } from './queries';
import { failureText, kindLabelKey } from './rules';
import type { Channel } from './types';

export function ConnectedChannelsDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const { hasChannelKind } = useSession();
  const channels = useChannels();
  const disconnect = useDisconnect();
  const [asking, setAsking] = useState<Channel | null>(null);
  const list = channels.data ?? [];
  return (
    <DialogShell title={t('Channels.connectedTitle')} onClose={onClose} testId="connected-channels">
      {!list.length && <p className="text-sm text-ink-3 dark:text-white/55">{channels.isPending ? t('Channels.loading') : t('Channels.noChannels')}</p>}
      <ul className="flex flex-col gap-2">
        {list.map((channel) => {
          const kind = t(kindLabelKey(channel.channel_kind));
          const name = channel.display_name || kind;
          return (
            <li key={channel.id} className="flex items-center gap-3 rounded-xl border border-line p-3 dark:border-white/10" data-testid="connected-channel">
              <ProviderBadge kind={channel.channel_kind} />
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-semibold"><bdi>{name}</bdi></p>
                <p className="text-xs text-ink-3 dark:text-white/55">
                  {kind} · {t(`Channels.status.${channel.status ?? 'connected'}`)}
                </p>
              </div>
              {asking?.id === channel.id ? (
                <div className="flex flex-col items-end gap-1">
                  <p className="text-xs">{t('Channels.disconnectConfirm', { name: channel.display_name || channel.chatwoot_inbox_name || kind })}</p>
                  <div className="flex gap-2">
                    <button type="button" className="text-xs font-semibold" onClick={() => setAsking(null)}>{t('Channels.cancel')}</button>
                    <button
                      type="button"
                      data-testid="disconnect-confirm"
                      className="text-xs font-semibold text-destructive"
                      disabled={disconnect.isPending}
                      onClick={() =>
                        disconnect.mutate(channel.id, {
                          onSuccess: () => {
                            toast.success(t('Channels.disconnected'));
                            setAsking(null);
                          },
                          onError: (error) => toast.error(failureText(channelFailure(error), t('Channels.noKindPermission'), t('Channels.disconnectFailed'))),
                        })
                      }
                    >
                      {t('Channels.disconnect')}
                    </button>
                  </div>
                </div>
              ) : (
                <button
                  type="button"
                  data-testid="disconnect"
                  disabled={!hasChannelKind(channel.channel_kind ?? '')}
                  onClick={() => setAsking(channel)}
                  className="rounded-lg border border-line px-2.5 py-1 text-xs font-semibold text-destructive hover:bg-rose-50 disabled:cursor-not-allowed disabled:opacity-40 dark:border-white/15 dark:hover:bg-rose-500/10"
                >
                  {t('Channels.disconnect')}
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </DialogShell>
  );
}
