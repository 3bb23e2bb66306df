import { useTranslation } from 'react-i18next';
import { Check, CheckCheck } from 'lucide-react';
import { idText, sameId, type ChatMessage } from '../model';

/**
 * On the member's own sent messages: one tick once stored, two grey ticks once someone read
 * it, two blue ticks once everyone did.
 */
export function ReadMark({ message, memberId }: { message: ChatMessage; memberId: string }) {
  const { t } = useTranslation();
  if (message.is_system_message || !sameId(message.sender_id, memberId) || idText(message.id) === '') return null;
  const recipients = (message.receipts ?? []).filter((receipt) => !sameId(receipt.id, memberId));
  const readers = recipients.filter((receipt) => !!receipt.read_at).length;
  const all = message.is_all_read === true;
  const label = all ? t('Chat.pane.readByAll') : readers > 0 ? t('Chat.pane.readBy', { count: readers, total: recipients.length }) : t('Chat.pane.sent');
  const Icon = all || readers > 0 ? CheckCheck : Check;
  return (
    <span
      className={`inline-flex shrink-0 self-center ${all ? 'text-sky-500' : 'text-ink-3'}`}
      data-testid="read-mark"
      data-read={all}
      data-readers={readers}
      role="img"
      aria-label={label}
      title={label}
    >
      <Icon className="size-3.5" />
    </span>
  );
}
