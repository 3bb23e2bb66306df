import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';

/** "Careful — you have unsaved changes!" with Reset and Save Changes. */
export function UnsavedBar({ onReset, onSave, pending, saveDisabled }: { onReset(): void; onSave(): void; pending: boolean; saveDisabled?: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="mt-3 flex items-center gap-3 rounded-xl bg-[#1f1f24] px-4 py-2.5 text-sm text-white shadow-lg dark:bg-black/60" role="status" data-testid="unsaved-bar">
      <span className="min-w-0 flex-1">{t('Chat.roles.unsaved')}</span>
      <button type="button" className="rounded-md px-2 py-1 font-medium text-white/90 hover:underline focus-visible:outline-2 focus-visible:outline-white" onClick={onReset} data-testid="unsaved-reset">
        {t('Chat.roles.reset')}
      </button>
      <Button type="button" className="!h-9 bg-emerald-600 hover:bg-emerald-700" onClick={onSave} loading={pending} disabled={saveDisabled} data-testid="unsaved-save">
        {t('Chat.roles.save')}
      </Button>
    </div>
  );
}
