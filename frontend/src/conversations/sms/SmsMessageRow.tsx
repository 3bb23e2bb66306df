// One SMS with its right-click menu: contact links, conversions, the related record, copy.
import * as ContextMenu from '@radix-ui/react-context-menu';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { toast } from '../../foundation/shell/toast';
import { nameColor } from '../../foundation/ui/nameColor';
import { menuContent, menuItem, menuSeparator } from '../list/menuStyles';
import { useAutoClassify, useLinkSender, useRecategorise } from './queries';
import { messageMenu, type MenuAction, type SmsMessage } from './rules';

interface Props {
  message: SmsMessage;
  faded: boolean;
  unread: boolean;
  seesAll: boolean;
  linkedSender: boolean;
  legal: boolean;
  time: string;
}

function copySelection(t: (key: string) => string) {
  const text = window.getSelection()?.toString() ?? '';
  if (!text) return;
  navigator.clipboard.writeText(text).then(
    () => toast.success(t('SMS.Copied successfully!')),
    (error: unknown) => console.warn('copy failed:', error),
  );
}

export const SmsMessageRow = memo(function SmsMessageRow({ message, faded, unread, seesAll, linkedSender, legal, time }: Props) {
  const { t } = useTranslation();
  const open = useModalStack((state) => state.open);
  const recategorise = useRecategorise();
  const autoClassify = useAutoClassify();
  const link = useLinkSender();
  const pending = recategorise.isPending || autoClassify.isPending || link.isPending;
  const items = messageMenu(message, { seesAll, linkedSender, legal });
  const run = (action: MenuAction) => {
    const senderId = message.sender?.id;
    switch (action.kind) {
      case 'link-contact':
      case 'unlink-contact':
        if (senderId) link.mutate({ senderId, link: action.kind === 'link-contact' });
        return;
      case 'convert':
        return recategorise.mutate({ messageId: message.id, category: action.category });
      case 'uncategorise':
        return recategorise.mutate({ messageId: message.id, category: 'UNCLASSIFIED' });
      case 'auto-classify':
        return autoClassify.mutate({ messageId: message.id });
      case 'open':
      case 'create':
        return open(action.modalId);
      case 'copy':
        return copySelection(t);
    }
  };
  const name = message.sender?.name ?? '';
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <article
          data-testid="sms-message"
          data-id={message.id}
          data-category={message.category}
          data-unread={unread || undefined}
          className={`mx-4 my-1 flex max-w-[720px] gap-3 rounded-2xl bg-white px-4 py-2.5 shadow-sm dark:bg-[#26262c] ${faded ? 'opacity-55' : ''}`}
        >
          <span aria-hidden className="mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-full text-xs font-bold text-white" style={{ background: nameColor(name) }}>
            {name.trim().charAt(0)}
          </span>
          <div className="min-w-0 flex-1">
            <div className="flex items-baseline gap-2">
              <span className="truncate text-sm font-bold" data-testid="sms-sender">
                {name}
              </span>
              <time className="ms-auto shrink-0 text-[11px] text-ink-3 tabular-nums dark:text-white/50" dateTime={message.created_at}>
                {time}
              </time>
            </div>
            <p dir="auto" className="mt-0.5 text-sm leading-relaxed break-words whitespace-pre-wrap" data-testid="sms-text">
              {message.message}
            </p>
          </div>
        </article>
      </ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent} data-testid="sms-message-menu">
          {items.map((item, index) => (
            <div key={item.labelKey}>
              {item.action.kind === 'copy' && index > 0 && <ContextMenu.Separator className={menuSeparator} />}
              <ContextMenu.Item className={menuItem} disabled={pending && item.action.kind !== 'copy' && item.action.kind !== 'open' && item.action.kind !== 'create'} onSelect={() => run(item.action)} data-testid="sms-menu-item">
                {t(item.labelKey)}
              </ContextMenu.Item>
            </div>
          ))}
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
});
