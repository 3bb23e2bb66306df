import * as Dialog from '@radix-ui/react-dialog';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../foundation/ui/Button';
import { nameAcceptable } from './rules';

/**
 * A name of 1 to 100 characters. `requireChange` also asks for a name other than the current one;
 * a failure's text (from the caller) shows inside the dialog.
 */
export function NameDialog({
  title,
  label,
  initial,
  requireChange,
  error,
  onSave,
  onClose,
  testId,
}: {
  title: string;
  label: string;
  initial: string;
  requireChange?: boolean;
  error?: string | null;
  onSave(name: string): Promise<void>;
  onClose(): void;
  testId: string;
}) {
  const { t, i18n } = useTranslation();
  const [value, setValue] = useState(initial);
  const [pending, setPending] = useState(false);
  const ok = nameAcceptable(value, requireChange ? initial : undefined) && !pending;
  const save = async () => {
    if (!ok) return;
    setPending(true);
    try {
      await onSave(value.trim());
    } finally {
      setPending(false);
    }
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && !pending && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid={testId}
          aria-describedby={undefined}
          className="fixed start-1/2 top-1/2 z-[60] w-[440px] max-w-[92vw] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
          <form
            className="mt-4"
            onSubmit={(event) => {
              event.preventDefault();
              void save();
            }}
          >
            <label className="block text-sm font-medium">
              {label}
              <input
                autoFocus
                value={value}
                maxLength={100}
                placeholder={label}
                onChange={(event) => setValue(event.target.value)}
                className="mt-1.5 h-11 w-full rounded-xl border border-line bg-white px-3 text-[15px] outline-none focus:border-primary dark:border-white/15 dark:bg-[#1b1b1f]"
              />
            </label>
            <p className="mt-1 text-end text-xs text-ink-2 dark:text-white/60" aria-live="polite">
              {[...value].length}/100
            </p>
            {error && (
              <p role="alert" className="mt-2 text-sm text-destructive">
                {error}
              </p>
            )}
            <div className="mt-5 flex justify-end gap-3">
              <Button type="button" variant="secondary" disabled={pending} onClick={onClose}>
                {t('Calls.cancel')}
              </Button>
              <Button type="submit" disabled={!ok} loading={pending} data-testid={`${testId}-save`}>
                {pending ? t('Calls.saving') : t('Calls.save')}
              </Button>
            </div>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
