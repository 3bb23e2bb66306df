// The right-click menu of the timeline's messages: one menu and one set of writes for the whole
// timeline, filled for the message the pointer was on (a long group mounts no menu per row).
import * as ContextMenu from '@radix-ui/react-context-menu';
import { useState, type MouseEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { toast } from '../../foundation/shell/toast';
import { menuContent, menuItem, menuSeparator } from '../list/menuStyles';
import { useAutoClassify, useLinkSender, useRecategorise } from './queries';
import { messageMenu, type MenuAction, type SmsMessage } from './rules';

interface Props {
  /** the group's messages as drawn; the row under the pointer is looked up among them */
  messages: readonly SmsMessage[];
  seesAll: boolean;
  linkedSenders: ReadonlySet<string>;
  legal: boolean;
  /** the timeline's scroller: right-clicks on its rows open the menu */
  children: ReactElement;
}

function copySelection(t: (key: string) => string) {
  const text = window.getSelection()?.toString() ?? '';
  if (!text) return;
  navigator.clipboard.writeText(text).then(
    () => toast.success(t('SMS.Copied successfully!')),
    (error: unknown) => console.warn('copy failed:', error),
  );
}

/** Writes never run twice for the same message; another message's menu stays usable meanwhile. */
const isWriteAction = (action: MenuAction) => action.kind !== 'copy' && action.kind !== 'open' && action.kind !== 'create';

export function SmsMessageMenu({ messages, seesAll, linkedSenders, legal, children }: Props) {
  const { t } = useTranslation();
  const open = useModalStack((state) => state.open);
  const recategorise = useRecategorise();
  const autoClassify = useAutoClassify();
  const link = useLinkSender();
  const [message, setMessage] = useState<SmsMessage | null>(null);

  // Decides, before the menu opens, which message it is for; off the rows nothing opens.
  const onContextMenu = (event: MouseEvent<HTMLElement>) => {
    const row = (event.target as HTMLElement).closest<HTMLElement>('[data-testid="sms-message"]');
    const target = row ? messages.find((item) => item.id === row.dataset.id) : undefined;
    if (!target) {
      event.preventDefault();
      return;
    }
    setMessage(target);
  };

  const senderId = message?.sender?.id;
  const pending =
    message !== null &&
    ((recategorise.isPending && recategorise.variables?.messageId === message.id) ||
      (autoClassify.isPending && autoClassify.variables?.messageId === message.id) ||
      (link.isPending && senderId !== undefined && link.variables?.senderId === senderId));

  const run = (target: SmsMessage, action: MenuAction) => {
    const sender = target.sender?.id;
    switch (action.kind) {
      case 'link-contact':
      case 'unlink-contact':
        if (sender) link.mutate({ senderId: sender, link: action.kind === 'link-contact' });
        return;
      case 'convert':
        return recategorise.mutate({ messageId: target.id, category: action.category });
      case 'uncategorise':
        return recategorise.mutate({ messageId: target.id, category: 'UNCLASSIFIED' });
      case 'auto-classify':
        return autoClassify.mutate({ messageId: target.id });
      case 'open':
      case 'create':
        return open(action.modalId);
      case 'copy':
        return copySelection(t);
    }
  };

  const items = message ? messageMenu(message, { seesAll, linkedSender: linkedSenders.has(String(message.sender?.id)), legal }) : [];
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild onContextMenu={onContextMenu}>
        {children}
      </ContextMenu.Trigger>
      <ContextMenu.Portal>
        {message && (
          <ContextMenu.Content className={menuContent} data-testid="sms-message-menu" data-for={message.id}>
            {items.map((item, index) => (
              <div key={item.labelKey}>
                {item.action.kind === 'copy' && index > 0 && <ContextMenu.Separator className={menuSeparator} />}
                <ContextMenu.Item className={menuItem} disabled={pending && isWriteAction(item.action)} onSelect={() => run(message, item.action)} data-testid="sms-menu-item">
                  {t(item.labelKey)}
                </ContextMenu.Item>
              </div>
            ))}
          </ContextMenu.Content>
        )}
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
