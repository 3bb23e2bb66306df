import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../shell/modalStack';

const WIDTHS = {
  sm: 'w-[min(92vw,440px)]',
  md: 'w-[min(92vw,500px)]',
  lg: 'w-[min(94vw,520px)]',
  xl: 'w-[min(94vw,620px)]',
  xxl: 'w-[min(96vw,980px)]',
} as const;

export type DialogWidth = keyof typeof WIDTHS;

interface Props {
  /** The modal id: Escape, the backdrop and × take it off the modal stack. */
  id: string;
  title: ReactNode;
  testId?: string;
  width?: DialogWidth;
  /**
   * "bar": the title in a bar above a body that scrolls on its own. "inline": the title heads a
   * padded body, with an optional description under it (the forms of groups).
   */
  layout?: 'bar' | 'inline';
  /** A bar title drawn small and muted: record cards, whose body names the record in large type. */
  caption?: boolean;
  /** Padding of the body; without it the content pads itself (the title keeps its padding). */
  padded?: boolean;
  description?: ReactNode;
  /** Escape inside the dialog; preventDefault keeps it open (e.g. an editor leaving a mode first). */
  onEscape?: (event: KeyboardEvent) => void;
  children: ReactNode;
}

const CLOSE_BUTTON =
  'shrink-0 rounded-lg p-1.5 text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 dark:hover:text-white';

/** A dialog of the modal stack, in the page's direction, centred, with its title and a close button. */
export function DialogFrame({ id, title, testId, width = 'md', layout = 'bar', caption = false, padded = layout === 'inline', description, onEscape, children }: Props) {
  const { t, i18n } = useTranslation();
  const close = useModalStack((state) => state.close);
  const closeButton = (
    <Dialog.Close aria-label={t('general.close')} className={CLOSE_BUTTON}>
      <X className="size-5" />
    </Dialog.Close>
  );
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          dir={i18n.dir()}
          data-testid={testId}
          {...(description ? {} : { 'aria-describedby': undefined })}
          onEscapeKeyDown={onEscape}
          className={`fixed start-1/2 top-1/2 z-50 flex max-h-[88vh] ${WIDTHS[width]} -translate-y-1/2 flex-col overflow-hidden rounded-2xl bg-white text-ink shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]`}
        >
          {layout === 'bar' ? (
            <>
              <div className={`flex shrink-0 items-center justify-between gap-3 border-b border-line ps-5 pe-3 dark:border-white/10 ${caption ? 'h-12' : 'h-14'}`}>
                <Dialog.Title className={caption ? 'text-sm font-bold text-ink-2 dark:text-white/70' : 'text-base font-bold'}>{title}</Dialog.Title>
                {closeButton}
              </div>
              {description && <Dialog.Description className="px-5 pt-3 text-sm text-ink-2 dark:text-white/70">{description}</Dialog.Description>}
              <div className={`min-h-0 flex-1 overflow-y-auto ${padded ? 'p-5' : ''}`}>{children}</div>
            </>
          ) : (
            <div className={`flex min-h-0 flex-1 flex-col ${padded ? 'p-6' : ''}`}>
              <div className={`flex items-start justify-between gap-4 ${padded ? '' : 'px-6 pt-5 pb-3'}`}>
                <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
                {closeButton}
              </div>
              {description && <Dialog.Description className={`mt-1 text-sm text-ink-2 dark:text-white/70 ${padded ? '' : 'px-6'}`}>{description}</Dialog.Description>}
              {children}
            </div>
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
