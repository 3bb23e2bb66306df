import * as Dialog from '@radix-ui/react-dialog';
import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useRenameDevice } from './queries';
import type { SmsDevice } from './rules';

export function RenameDeviceDialog({ device, onClose }: { device: SmsDevice; onClose(): void }) {
  const { t, i18n } = useTranslation();
  const [name, setName] = useState(device.device_name ?? '');
  const [error, setError] = useState(false);
  const rename = useRenameDevice();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim()) return setError(true);
    rename.mutate({ id: device.id, name: name.trim() }, { onSuccess: onClose });
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content dir={i18n.dir()} aria-describedby={undefined} data-testid="sms-rename-dialog" className="fixed start-1/2 top-1/2 z-50 w-[min(92vw,380px)] -translate-y-1/2 rounded-2xl bg-white p-5 shadow-2xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-white">
          <Dialog.Title className="text-base font-bold">{t('SMS.Rename device')}</Dialog.Title>
          <form onSubmit={submit} className="mt-4 flex flex-col gap-3" noValidate>
            <label className="flex flex-col gap-1 text-sm font-medium">
              {t('SMS.Device name')}
              <input
                autoFocus
                required
                value={name}
                maxLength={100}
                aria-invalid={error || undefined}
                onChange={(event) => {
                  setName(event.target.value);
                  setError(false);
                }}
                className="rounded-lg border border-line px-3 py-2 outline-none focus:ring-2 focus:ring-primary dark:border-white/15 dark:bg-transparent"
              />
            </label>
            {error && <p className="text-xs text-destructive">{t('SMS.deviceNameRequired')}</p>}
            <div className="mt-2 flex justify-end gap-2">
              <Dialog.Close className="rounded-lg px-4 py-2 text-sm font-medium hover:bg-surface-2 dark:hover:bg-white/10">{t('SMS.Cancel')}</Dialog.Close>
              <button type="submit" disabled={rename.isPending} className="rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white disabled:opacity-60">
                {t('SMS.Save')}
              </button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
