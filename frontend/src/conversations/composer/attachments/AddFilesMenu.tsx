import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Plus, Upload } from 'lucide-react';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';

interface AddFilesMenuProps {
  onFiles: (files: File[]) => void;
  disabled?: boolean;
}

/** The "+" menu; its one entry opens the system file chooser for several files at once. */
export function AddFilesMenu({ onFiles, disabled }: AddFilesMenuProps) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        data-testid="composer-file-input"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          event.target.value = '';
          if (files.length > 0) onFiles(files);
        }}
      />
      <DropdownMenu.Root>
        <DropdownMenu.Trigger asChild>
          <button
            type="button"
            disabled={disabled}
            aria-label={t('Chat.Add Files')}
            title={t('Chat.Add Files')}
            className="grid size-9 place-items-center rounded-full text-ink-3 transition-colors hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-50 data-[state=open]:bg-primary-soft data-[state=open]:text-primary dark:hover:bg-white/10 dark:hover:text-white dark:data-[state=open]:bg-primary/20"
          >
            <Plus className="size-5" />
          </button>
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content side="top" align="start" sideOffset={10} className="z-50 min-w-52 rounded-2xl border border-line bg-surface p-1.5 shadow-xl shadow-black/10 dark:border-white/10 dark:bg-[#26262c]">
            <DropdownMenu.Label className="px-2.5 pb-1 pt-1.5 text-[11px] font-semibold tracking-wide text-ink-3">{t('Chat.Add Files')}</DropdownMenu.Label>
            <DropdownMenu.Item
              onSelect={() => input.current?.click()}
              className="flex cursor-pointer items-center gap-2.5 rounded-xl px-2.5 py-2 text-sm text-ink outline-none data-[highlighted]:bg-primary-soft dark:text-[#ececf3] dark:data-[highlighted]:bg-white/10"
            >
              <Upload className="size-4 text-primary" />
              {t('Chat.Upload a file')}
            </DropdownMenu.Item>
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
    </>
  );
}
