import type { Editor } from '@tiptap/react';
import { useEditorState } from '@tiptap/react';
import { BubbleMenu } from '@tiptap/react/menus';
import { Bold, Code, Italic, Strikethrough, Underline, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';

type Mark = 'bold' | 'italic' | 'underline' | 'strike' | 'code';

const BUTTONS: { mark: Mark; icon: LucideIcon; label: string; shortcut: string }[] = [
  { mark: 'bold', icon: Bold, label: 'Chat.composer.bold', shortcut: 'Ctrl+B' },
  { mark: 'italic', icon: Italic, label: 'Chat.composer.italic', shortcut: 'Ctrl+I' },
  { mark: 'underline', icon: Underline, label: 'Chat.composer.underline', shortcut: 'Ctrl+U' },
  { mark: 'strike', icon: Strikethrough, label: 'Chat.composer.strike', shortcut: 'Ctrl+Shift+S' },
  { mark: 'code', icon: Code, label: 'Chat.composer.code', shortcut: 'Ctrl+E' },
];

/** Bold, italic, underline, strike-through and inline code over a selection. */
export function FormattingBar({ editor }: { editor: Editor }) {
  const { t } = useTranslation();
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) => Object.fromEntries(BUTTONS.map(({ mark }) => [mark, current.isActive(mark)])) as Record<Mark, boolean>,
  });
  const labels: Record<string, string> = {
    'Chat.composer.bold': t('Chat.composer.bold'),
    'Chat.composer.italic': t('Chat.composer.italic'),
    'Chat.composer.underline': t('Chat.composer.underline'),
    'Chat.composer.strike': t('Chat.composer.strike'),
    'Chat.composer.code': t('Chat.composer.code'),
  };
  return (
    <BubbleMenu
      editor={editor}
      options={{ placement: 'top', offset: 8 }}
      className="z-40 flex items-center gap-0.5 rounded-xl border border-line bg-surface p-1 shadow-lg shadow-black/10 dark:border-white/10 dark:bg-[#26262c]"
      role="toolbar"
      aria-label={t('Chat.composer.formatting')}
      data-testid="formatting-bar"
    >
      {BUTTONS.map(({ mark, icon: Icon, label, shortcut }) => (
        <button
          key={mark}
          type="button"
          aria-pressed={active[mark]}
          aria-label={labels[label]}
          title={`${labels[label]} (${shortcut})`}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => editor.chain().focus().toggleMark(mark).run()}
          className={`grid size-8 place-items-center rounded-lg transition-colors focus-visible:outline-2 focus-visible:outline-primary ${active[mark] ? 'bg-primary-soft text-primary dark:bg-primary/25 dark:text-indigo-200' : 'text-ink-2 hover:bg-surface-2 dark:text-[#c9c9d4] dark:hover:bg-white/10'}`}
        >
          <Icon className="size-4" />
        </button>
      ))}
    </BubbleMenu>
  );
}
