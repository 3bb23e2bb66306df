import * as Dialog from '@radix-ui/react-dialog';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { Button } from '../../foundation/ui/Button';
import { useDeleteGroup } from '../model/groupWrites';

/** "Delete Chat": the same question from the row menu and from the header's menu. */
export default function DeleteGroupDialog({ id, groupId }: { id: string; groupId: string }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const remove = useDeleteGroup();
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          data-testid="group-delete-dialog"
          className="fixed start-1/2 top-1/2 z-50 w-[min(92vw,420px)] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
        >
          <Dialog.Title className="text-lg font-bold">{t('Chat.groups.deleteTitle')}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-ink-2 dark:text-white/70">{t('Chat.groups.deleteConfirm')}</Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <Button type="button" variant="secondary" onClick={() => close(id)} autoFocus>
              {t('Chat.groups.cancel')}
            </Button>
            <Button
              type="button"
              variant="danger"
              data-testid="group-delete-confirm"
              onClick={() => {
                // The dialog closes at once; the toasts tell how the deletion ends.
                remove.mutate({ id: groupId });
                close(id);
              }}
            >
              {t('Chat.groups.delete')}
            </Button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
