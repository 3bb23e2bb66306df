// The list header's sync state: an icon with its tooltip, and a popover of the syncing phones
// with, for members who see the whole inbox, pause, unlink and rename.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import * as Popover from '@radix-ui/react-popover';
import { MoreVertical, Smartphone, Wifi, WifiOff } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { pauseSmsDevice } from '../../realtime/outbound';
import { menuContent, menuItem } from '../list/menuStyles';
import { useStopSync, useSmsDevices } from './queries';
import { RenameDeviceDialog } from './RenameDeviceDialog';
import { syncingDevices, type SectionLook, type SmsDevice } from './rules';

const TONE = { red: 'text-rose-500', green: 'text-emerald-500', yellow: 'text-amber-500' } as const;

export function SmsDevicesMenu({ look, manage }: { look: SectionLook; manage: boolean }) {
  const { t } = useTranslation();
  const devices = syncingDevices(useSmsDevices().data);
  const stop = useStopSync();
  const [renaming, setRenaming] = useState<SmsDevice | null>(null);
  const Icon = look.dot === 'red' ? WifiOff : Wifi;
  const pause = (device: SmsDevice) => {
    if (device.device_id && pauseSmsDevice({ device_id: device.device_id, is_native_platform: false })) toast.success(t('SMS.Pause sms sync request sent successfully!'));
  };
  return (
    <>
      <Popover.Root>
        <Popover.Trigger
          aria-label={t(look.tooltipKey)}
          title={t(look.tooltipKey)}
          data-testid="sms-sync-state"
          data-health={look.dot ?? undefined}
          className={`rounded-lg p-1.5 outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 ${look.dot ? TONE[look.dot] : 'text-ink-3'}`}
        >
          <Icon className="size-[18px]" aria-hidden />
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content align="start" sideOffset={6} className="z-50 w-72 rounded-xl border border-line bg-white p-2 shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white" data-testid="sms-devices">
            <p className="px-2 pt-1 pb-2 text-xs font-semibold text-ink-3">{t(look.tooltipKey)}</p>
            <p className="px-2 pb-1 text-[11px] font-bold tracking-wide text-ink-3 uppercase">{t('SMS.Devices')}</p>
            <ul>
              {devices.map((device) => (
                <li key={device.id} className="flex items-center gap-2 rounded-lg px-2 py-1.5 text-sm" data-testid="sms-device">
                  <span className="relative">
                    <Smartphone className="size-4 text-ink-3" aria-hidden />
                    <span aria-hidden className={`absolute -end-0.5 -bottom-0.5 size-2 rounded-full ring-2 ring-white dark:ring-[#26262c] ${device.is_online ? 'bg-emerald-500' : 'bg-ink-3/50'}`} />
                  </span>
                  <span className="min-w-0 flex-1 truncate" data-testid="sms-device-name">
                    {device.device_name}
                  </span>
                  {manage && (
                    <DropdownMenu.Root>
                      <DropdownMenu.Trigger aria-label={t('SMS.More')} className="rounded p-1 text-ink-3 outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10" data-testid="sms-device-menu">
                        <MoreVertical className="size-4" aria-hidden />
                      </DropdownMenu.Trigger>
                      <DropdownMenu.Portal>
                        <DropdownMenu.Content className={menuContent} align="end">
                          <DropdownMenu.Item className={menuItem} onSelect={() => pause(device)}>
                            {t('SMS.Pause')}
                          </DropdownMenu.Item>
                          <DropdownMenu.Item className={menuItem} disabled={stop.isPending} onSelect={() => stop.mutate({ deviceId: device.device_id })} data-testid="sms-device-unlink">
                            {t('SMS.Unlink')}
                          </DropdownMenu.Item>
                          <DropdownMenu.Item className={menuItem} onSelect={() => setRenaming(device)} data-testid="sms-device-rename">
                            {t('SMS.Rename')}
                          </DropdownMenu.Item>
                        </DropdownMenu.Content>
                      </DropdownMenu.Portal>
                    </DropdownMenu.Root>
                  )}
                </li>
              ))}
            </ul>
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      {renaming && <RenameDeviceDialog device={renaming} onClose={() => setRenaming(null)} />}
    </>
  );
}
