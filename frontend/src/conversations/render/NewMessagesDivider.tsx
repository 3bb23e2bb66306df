import { useTranslation } from 'react-i18next';

export function NewMessagesDivider() {
  const { t } = useTranslation();
  return (
    // A separator's content is not read, so its text is its name as well.
    <div role="separator" aria-label={t('Chat.new messages')} className="flex items-center gap-2 px-4 pt-3" data-testid="new-messages-divider">
      <span className="h-px flex-1 bg-red-600 dark:bg-red-400" />
      <span className="text-xs font-semibold text-red-600 dark:text-red-400">{t('Chat.new messages')}</span>
    </div>
  );
}
