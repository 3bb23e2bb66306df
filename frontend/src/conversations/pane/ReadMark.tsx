import { useTranslation } from 'react-i18next';
import { Check, CheckCheck } from 'lucide-react';
import { idText, sameId, type ChatMessage } from '../model';

/** On the member's own sent messages: one tick when stored, two blue ticks once everyone read it. */
export function ReadMark({ message, memberId }: { message: ChatMessage; memberId: string }) {
  const { t } = useTranslation();
  if (message.is_system_message || !sameId(message.sender_id, memberId) || idText(message.id) === '') return null;
  const read = message.is_all_read === true;
  const label = read ? t('Chat.pane.readByAll') : t('Chat.pane.sent');
  const Icon = read ? CheckCheck : Check;
  return (
    <span
      className={`pointer-events-none absolute end-4 bottom-1.5 ${read ? 'text-sky-500' : 'text-ink-3/70 dark:text-white/35'}`}
      data-testid="read-mark"
      data-read={read}
      role="img"
      aria-label={label}
      title={label}
    >
      <Icon className="size-3.5" />
    </span>
  );
}
