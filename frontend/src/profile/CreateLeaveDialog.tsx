import * as Dialog from '@radix-ui/react-dialog';
import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { toast } from '../foundation/shell/toast';
import { Button } from '../foundation/ui/Button';
import { useCreateLeaveRequest } from './leaveQueries';

export function CreateLeaveDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { t, i18n } = useTranslation();
  const id = useId();
  const [reason, setReason] = useState('');
  const create = useCreateLeaveRequest();

  const submit = async () => {
    if (create.isPending) return;
    const request = create.mutateAsync(reason);
    toast.promise(request, {
      loading: translate('Profile.Creating leave request'),
      success: translate('Profile.Leave request created successfully!'),
      error: (error) => fieldErrorMapping(error),
    });
    try {
      await request;
      setReason('');
      onOpenChange(false);
    } catch {
      // the notice says why; the reason stays for another try
    }
  };

  return (
    <Dialog.Root open={open} onOpenChange={(next) => !create.isPending && onOpenChange(next)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid="create-leave-dialog"
          className="fixed start-1/2 top-1/2 z-50 w-[520px] max-w-[92vw] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <Dialog.Title className="text-lg font-bold">{t('Profile.Create Leave Request')}</Dialog.Title>
          <Dialog.Description className="sr-only">{t('Profile.reasonHelp')}</Dialog.Description>
          <form
            className="mt-4 space-y-2"
            onSubmit={(event) => {
              event.preventDefault();
              void submit();
            }}
          >
            <label htmlFor={id} className="text-sm font-medium text-ink-2 dark:text-white/70">
              {t('Profile.Reason for Leave')}
            </label>
            <textarea
              id={id}
              rows={4}
              maxLength={2000}
              value={reason}
              onChange={(event) => setReason(event.target.value)}
              placeholder={t('Profile.reasonPlaceholder')}
              data-testid="leave-reason"
              className="w-full resize-y rounded-xl border border-line bg-white p-3 text-[15px] outline-none focus:border-primary focus:ring-4 focus:ring-primary/15 dark:border-white/15 dark:bg-white/5"
            />
            <p className="text-xs text-ink-3 dark:text-white/50">{t('Profile.reasonHelp')}</p>
            <div className="flex justify-end gap-3 pt-4">
              <Dialog.Close asChild>
                <Button type="button" variant="secondary" disabled={create.isPending}>
                  {t('Profile.Cancel')}
                </Button>
              </Dialog.Close>
              <Button type="submit" loading={create.isPending} data-testid="leave-submit">
                {create.isPending ? t('Profile.Submitting') : t('Profile.Submit Request')}
              </Button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
