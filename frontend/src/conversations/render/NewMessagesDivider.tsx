import { useTranslation } from 'react-i18next';

export function NewMessagesDivider() {
  const { t } = useTranslation();
  return (
    <div role="separator" className="flex items-center gap-2 px-4 pt-3" data-testid="new-messages-divider">
      <span className="h-px flex-1 bg-red-500" />
      <span className="text-xs font-semibold text-red-500">{t('Chat.new messages')}</span>
    </div>
  );
}
