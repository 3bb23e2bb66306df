import { useTranslation } from 'react-i18next';

const keyCap = 'rounded-md border border-line bg-surface px-1.5 py-0.5 font-mono text-[11px] text-ink dark:border-white/15 dark:bg-white/10 dark:text-white';

/** Shown while checklist mode is on. */
export function ChecklistHint({ onStop }: { onStop: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap items-center gap-x-1.5 gap-y-1 border-b border-line px-3 py-2 text-xs text-ink-3 dark:border-white/10" data-testid="checklist-hint">
      <span>{t('Chat.checklistHint.press')}</span>
      <kbd className={keyCap} dir="ltr">
        Shift + Enter
      </kbd>
      <span>{t('Chat.checklistHint.addItem')}</span>
      <span aria-hidden>·</span>
      <span>{t('Chat.checklistHint.press')}</span>
      <button type="button" onClick={onStop} className={`${keyCap} cursor-pointer hover:border-primary focus-visible:outline-2 focus-visible:outline-primary`}>
        Esc
      </button>
      <span>{t('Chat.checklistHint.stop')}</span>
    </div>
  );
}
