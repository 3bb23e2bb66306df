import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { useEffect, useState, type FormEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { registerModal } from '../../foundation/shell/ModalHost';
import { useModalStack } from '../../foundation/shell/modalStack';
import { Button } from '../../foundation/ui/Button';
import { TextField } from '../../foundation/ui/TextField';
import { idText, useChatLabelQuery, useCreateChatLabel, useDeleteChatLabel, useEditChatLabel, type ChatLabel, type Id } from './fromModel';
import { categoryModalIds, CREATE_CATEGORY_MODAL, DELETE_CATEGORY_PREFIX, EDIT_CATEGORY_PREFIX } from './modalIds';

const EDIT_PREFIX = EDIT_CATEGORY_PREFIX;
const DELETE_PREFIX = DELETE_CATEGORY_PREFIX;
export const categoryEditModalId = (id: Id) => `${EDIT_PREFIX}${id}`;
export const categoryDeleteModalId = (id: Id) => `${DELETE_PREFIX}${id}`;

function Frame({ id, title, description, children }: { id: string; title: string; description?: string; children: ReactNode }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          data-testid="category-dialog"
          className="fixed start-1/2 top-1/2 z-50 w-[min(92vw,420px)] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
        >
          <div className="flex items-start justify-between gap-4">
            <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
            <Dialog.Close aria-label={t('general.Cancel')} className="rounded-lg p-1 text-ink-3 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10">
              <X className="size-4" />
            </Dialog.Close>
          </div>
          {description ? <Dialog.Description className="mt-2 text-sm text-ink-2 dark:text-white/70">{description}</Dialog.Description> : <Dialog.Description className="sr-only">{title}</Dialog.Description>}
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** Create or edit a category: one required name. */
function CategoryDialog({ id, label }: { id: string; label?: ChatLabel }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const details = useChatLabelQuery(label?.id);
  const create = useCreateChatLabel();
  const edit = useEditChatLabel();
  const [name, setName] = useState(label?.name ?? '');
  const [error, setError] = useState<string>();
  const loaded = details.data?.name;
  useEffect(() => {
    if (loaded !== undefined) setName(loaded);
  }, [loaded]);
  const editing = label !== undefined;
  const title = editing ? t('Chat.Edit Category') : t('Chat.Create Category');
  const busy = create.isPending || edit.isPending;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const value = name.trim();
    if (!value) {
      setError(t('Chat.categoryNameRequired'));
      return;
    }
    const done = { onSuccess: () => close(id) };
    if (editing) edit.mutate({ id: label.id, name: value }, done);
    else create.mutate({ name: value }, done);
  };

  return (
    <Frame id={id} title={title}>
      <form className="mt-5 space-y-5" onSubmit={submit} noValidate>
        <TextField
          label={t('Chat.Category Name')}
          name="name"
          value={name}
          autoFocus
          error={error}
          onChange={(event) => {
            setName(event.target.value);
            setError(undefined);
          }}
        />
        <div className="flex justify-end gap-2">
          <Button type="button" variant="secondary" onClick={() => close(id)}>
            {t('general.Cancel')}
          </Button>
          <Button type="submit" loading={busy} data-testid="category-submit">
            {title}
          </Button>
        </div>
      </form>
    </Frame>
  );
}

/** A deleted category's dialogs (this one and an open edit of it) all close. */
function closeCategoryDialogs(labelId: Id): void {
  const stack = useModalStack.getState();
  for (const modalId of categoryModalIds(idText(labelId))) if (stack.openIds.includes(modalId)) stack.close(modalId);
}

function DeleteCategoryDialog({ id, label }: { id: string; label: ChatLabel }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const remove = useDeleteChatLabel();
  return (
    <Frame id={id} title={t('Chat.Delete Category')} description={`${t('Chat.Delete Category confirm', { categoryName: label.name ?? '' })} ${t('Chat.This action cannot be undone')}`}>
      <div className="mt-6 flex justify-end gap-2">
        <Button type="button" variant="secondary" onClick={() => close(id)}>
          {t('general.Cancel')}
        </Button>
        <Button type="button" variant="danger" loading={remove.isPending} onClick={() => remove.mutate({ id: label.id }, { onSuccess: () => closeCategoryDialogs(label.id) })} data-testid="category-delete">
          {t('general.Delete')}
        </Button>
      </div>
    </Frame>
  );
}

const labelOf = (properties: unknown, id: string, prefix: string): ChatLabel => {
  const given = (properties as { label?: ChatLabel } | undefined)?.label;
  return given ?? { id: id.slice(prefix.length) };
};

let registered = false;

/** Puts the category dialogs on the modal host; safe to call more than once. */
export function registerCategoryModals(): void {
  if (registered) return;
  registered = true;
  registerModal({ matches: (id) => id === CREATE_CATEGORY_MODAL, render: (id) => <CategoryDialog id={id} /> });
  registerModal({ matches: (id) => id.startsWith(EDIT_PREFIX), render: (id, properties) => <CategoryDialog id={id} label={labelOf(properties, id, EDIT_PREFIX)} /> });
  registerModal({ matches: (id) => id.startsWith(DELETE_PREFIX), render: (id, properties) => <DeleteCategoryDialog id={id} label={labelOf(properties, id, DELETE_PREFIX)} /> });
}
