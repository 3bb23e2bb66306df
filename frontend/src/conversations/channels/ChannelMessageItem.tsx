// One message of a channel conversation: notices centred, the office's replies at the end side
// under the member and role who wrote them, the contact's at the start side.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { ListTodo, MessageSquarePlus, MoreHorizontal, Paperclip } from 'lucide-react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { clockTime, dateLanguage, parseTime } from '../../foundation/preferences/dateTimes';
import { menuContent, menuItem } from '../list/menuStyles';
import { MessageContent } from '../render/MessageContent';
import type { ChannelAttachment, ChannelMessage } from './types';

export type ThreadChoice = { withTask: boolean };

function attachmentName(attachment: ChannelAttachment, fallback: string): string {
  if (attachment.name) return attachment.name;
  try {
    const last = new URL(attachment.url ?? '', window.location.href).pathname.split('/').filter(Boolean).pop();
    if (last) return decodeURIComponent(last);
  } catch {
    // Not an address: the type names it below.
  }
  return attachment.type || fallback;
}

const safeHref = (url: string | undefined) => (url && /^(https?:|blob:|data:image\/)/i.test(url) ? url : undefined);

function Attachments({ items }: { items: ChannelAttachment[] }) {
  const { t } = useTranslation();
  return (
    <div className="mt-1 flex flex-col gap-1">
      {items.map((attachment, index) => {
        const href = safeHref(attachment.url);
        if (attachment.type === 'image' && href)
          return (
            <a key={index} href={href} target="_blank" rel="noreferrer noopener">
              <img src={href} alt={attachmentName(attachment, t('Channels.attachment'))} className="max-h-60 max-w-full rounded-lg" />
            </a>
          );
        return (
          <a key={index} href={href} target="_blank" rel="noreferrer noopener" className="inline-flex items-center gap-1 text-sm text-primary underline dark:text-[#9db4ff]">
            <Paperclip className="size-3.5" aria-hidden />
            {attachmentName(attachment, t('Channels.attachment'))}
          </a>
        );
      })}
    </div>
  );
}

interface Props {
  message: ChannelMessage;
  threadChoices: ThreadChoice[];
  /** whether this message's menu is the one open (only that message mounts a menu) */
  menuOpen: boolean;
  /** opens this message's menu (its id) or closes it (null) */
  onMenu(id: string | null): void;
  onThread(message: ChannelMessage, choice: ThreadChoice): void;
}

export const ChannelMessageItem = memo(function ChannelMessageItem({ message, threadChoices, menuOpen, onMenu, onThread }: Props) {
  const { t, i18n } = useTranslation();
  const date = parseTime(message.created_at);
  const time = date ? clockTime(date, dateLanguage(i18n.language)) : '';
  if (message.from === 'system')
    return (
      <div className="my-2 text-center text-xs text-ink-3 italic dark:text-white/50" data-testid="channel-message" data-from="system">
        {message.content || '—'}
      </div>
    );
  const agent = message.from === 'agent';
  const who = agent ? [message.real_sender?.member_name, message.real_sender?.role_name].filter(Boolean).join(' · ') : '';
  const hasMenu = threadChoices.length > 0;
  const id = String(message.chatwoot_message_id);
  const setOpen = (open: boolean) => onMenu(open ? id : null);
  const triggerClass = `absolute top-5 ${agent ? '-start-8' : '-end-8'} rounded-full p-1 text-ink-3 outline-none hover:bg-white focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 ${menuOpen ? 'opacity-100' : 'opacity-0 group-hover:opacity-100'}`;
  return (
    <div
      className={`group flex ${agent ? 'justify-end' : 'justify-start'}`}
      data-testid="channel-message"
      data-from={agent ? 'agent' : 'contact'}
      onContextMenu={
        hasMenu
          ? (event) => {
              event.preventDefault();
              setOpen(true);
            }
          : undefined
      }
    >
      <div className={`relative max-w-[75%] ${agent ? 'items-end' : 'items-start'} flex flex-col`}>
        {who && <span className="mb-0.5 px-1 text-[11px] font-medium text-ink-3 dark:text-white/50" data-testid="real-sender"><bdi>{who}</bdi></span>}
        <div className={`rounded-2xl px-3 py-2 text-sm shadow-sm ${agent ? 'bg-primary-soft dark:bg-[#2a3350]' : 'bg-white dark:bg-[#26262c]'}`}>
          {message.content_html ? (
            <div className="rounded-lg bg-white p-2 text-black" data-testid="html-card">
              <MessageContent content={message.content_html} />
            </div>
          ) : (
            <MessageContent content={message.content ?? ''} />
          )}
          {message.attachments && message.attachments.length > 0 && <Attachments items={message.attachments} />}
          <time className="mt-0.5 block text-end text-[10.5px] text-ink-3 dark:text-white/45">{time}</time>
        </div>
        {hasMenu &&
          (menuOpen ? (
            // A long conversation mounts one menu: the one open.
            <DropdownMenu.Root open onOpenChange={setOpen}>
              <DropdownMenu.Trigger aria-label={t('Channels.messageMenu')} data-testid="channel-message-menu" className={triggerClass}>
                <MoreHorizontal className="size-4" aria-hidden />
              </DropdownMenu.Trigger>
              <DropdownMenu.Portal>
                <DropdownMenu.Content className={menuContent} align="start">
                  {threadChoices.map((option) => (
                    <DropdownMenu.Item
                      key={String(option.withTask)}
                      className={menuItem}
                      onSelect={() => onThread(message, option)}
                      data-testid={option.withTask ? 'channel-create-thread-task' : 'channel-create-thread'}
                    >
                      {option.withTask ? <ListTodo className="size-4" aria-hidden /> : <MessageSquarePlus className="size-4" aria-hidden />}
                      {t(option.withTask ? 'Channels.createThreadTask' : 'Channels.createThread')}
                    </DropdownMenu.Item>
                  ))}
                </DropdownMenu.Content>
              </DropdownMenu.Portal>
            </DropdownMenu.Root>
          ) : (
            <button type="button" aria-label={t('Channels.messageMenu')} aria-haspopup="menu" data-testid="channel-message-menu" className={triggerClass} onClick={() => setOpen(true)}>
              <MoreHorizontal className="size-4" aria-hidden />
            </button>
          ))}
      </div>
    </div>
  );
});
