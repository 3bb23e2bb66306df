// The open channel conversation: header, messages with older pages, the composer and the
// contact card. Marks the conversation read once when it opens with unread messages.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { toast } from '../../foundation/shell/toast';
import { Spinner } from '../../foundation/ui/Spinner';
import { useSession } from '../../session/session';
import { CREATE_THREAD_MODAL, type CreateThreadRequest } from '../threads';
import { ChannelMessageItem, type ThreadChoice } from './ChannelMessageItem';
import { ContactAvatar } from './ContactAvatar';
import { ContactCard } from './ContactCard';
import { useInboxState } from './inboxState';
import { channelFailure, materialize, messagesOldestFirst, useChannelMessages, useMarkRead } from './queries';
import { ReplyComposer } from './ReplyComposer';
import { conversationName, failureText, kindLabelKey } from './rules';
import type { ChannelConversation, ChannelMessage } from './types';

const NEAR_BOTTOM = 80;

function plainText(message: ChannelMessage): string {
  if (message.content) return message.content;
  if (!message.content_html) return '';
  return new DOMParser().parseFromString(message.content_html, 'text/html').body.textContent?.trim() ?? '';
}

/** Stays at the bottom when it was near it; keeps the visible position when older pages arrive above. */
function useScrollKeeping(scroller: React.RefObject<HTMLDivElement | null>, messages: ChannelMessage[]) {
  const memory = useRef({ nearBottom: true, height: 0, firstId: '' });
  useLayoutEffect(() => {
    const box = scroller.current;
    if (!box) return;
    const firstId = messages.length ? String(messages[0].chatwoot_message_id) : '';
    const before = memory.current;
    if (before.firstId && firstId !== before.firstId && box.scrollHeight > before.height && !before.nearBottom) box.scrollTop += box.scrollHeight - before.height;
    else if (before.nearBottom) box.scrollTop = box.scrollHeight;
    memory.current = { nearBottom: box.scrollHeight - box.scrollTop - box.clientHeight <= NEAR_BOTTOM, height: box.scrollHeight, firstId };
  }, [messages, scroller]);
  return () => {
    const box = scroller.current;
    if (box) memory.current = { ...memory.current, nearBottom: box.scrollHeight - box.scrollTop - box.clientHeight <= NEAR_BOTTOM, height: box.scrollHeight };
  };
}

export function ConversationView({ conversation }: { conversation: ChannelConversation }) {
  const { t } = useTranslation();
  const id = String(conversation.id);
  const { hasChatPermission, hasPermission } = useSession();
  const contactOpen = useInboxState((state) => state.contactOpen);
  const setContactOpen = useInboxState((state) => state.setContactOpen);
  const pages = useChannelMessages(id);
  const markRead = useMarkRead();
  const marked = useRef<string | null>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const messages = useMemo(() => messagesOldestFirst(pages.data?.pages), [pages.data]);
  const onScroll = useScrollKeeping(scroller, messages);
  const name = conversationName(conversation);

  const unread = Number(conversation.unread_count) || 0;
  const { mutate: sendRead } = markRead;
  useEffect(() => {
    if (unread > 0 && marked.current !== id) {
      marked.current = id;
      sendRead(id);
    }
  }, [id, unread, sendRead]);

  const mayThread = hasChatPermission('manage_threads');
  const mayTask = hasPermission('Task', 'can_create') === true;
  const threadChoices = useMemo<ThreadChoice[]>(() => (mayThread ? [{ withTask: false }, ...(mayTask ? [{ withTask: true }] : [])] : []), [mayThread, mayTask]);
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const startThread = useCallback((message: ChannelMessage, choice: ThreadChoice) => {
    materialize(id).then(
      (result) => {
        const request: CreateThreadRequest = { chatId: String(result.chat_id), messageContent: plainText(message), withTask: choice.withTask };
        useModalStack.getState().open(CREATE_THREAD_MODAL, request);
      },
      (error: unknown) => toast.error(failureText(channelFailure(error), t('Channels.noKindPermission'), t('Channels.threadFailed'))),
    );
  }, [id, t]);

  const body = () => {
    if (pages.isPending) return <p className="m-auto flex items-center gap-2 text-sm text-ink-3"><Spinner className="size-4" />{t('Channels.loading')}</p>;
    if (pages.isError) return <p className="m-auto text-sm text-destructive">{t('Channels.loadFailed')}</p>;
    if (!messages.length) return <p className="m-auto text-sm text-ink-3 dark:text-white/55" data-testid="no-messages">{t('Channels.noMessages')}</p>;
    return (
      <>
        {pages.hasNextPage && (
          <button
            type="button"
            data-testid="messages-load-more"
            disabled={pages.isFetchingNextPage}
            onClick={() => {
              onScroll();
              void pages.fetchNextPage();
            }}
            className="mx-auto mb-2 flex items-center gap-2 rounded-lg px-3 py-1 text-xs font-semibold text-primary hover:bg-primary-soft disabled:opacity-60 dark:text-[#9db4ff]"
          >
            {pages.isFetchingNextPage && <Spinner className="size-3.5" />}
            {t('Channels.loadMore')}
          </button>
        )}
        {messages.map((message) => {
          const key = String(message.chatwoot_message_id);
          return (
            <ChannelMessageItem
              key={key}
              message={message}
              threadChoices={threadChoices}
              menuOpen={menuFor === key}
              onMenu={setMenuFor}
              onThread={startThread}
            />
          );
        })}
      </>
    );
  };

  return (
    <div className="flex h-full min-w-0 flex-1" data-testid="channel-conversation" data-id={id}>
      <section className="flex min-w-0 flex-1 flex-col" aria-label={name}>
        <header className="flex h-14 shrink-0 items-center border-b border-line bg-white px-4 dark:border-white/10 dark:bg-[#1f1f24]">
          <button
            type="button"
            onClick={() => setContactOpen(!contactOpen)}
            aria-expanded={contactOpen}
            data-testid="channel-header"
            className="flex min-w-0 items-center gap-3 rounded-xl px-1 py-1 text-start outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/5"
          >
            <ContactAvatar name={name} url={conversation.contact_avatar_url} kind={conversation.channel_kind} size={36} />
            <span className="min-w-0">
              <span className="block truncate text-sm font-bold" data-testid="channel-header-name"><bdi>{name}</bdi></span>
              <span className="block truncate text-xs text-ink-3 dark:text-white/55">{t(kindLabelKey(conversation.channel_kind))}</span>
            </span>
          </button>
        </header>
        <div ref={scroller} onScroll={onScroll} className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto bg-surface-2 px-4 py-3 dark:bg-[#18181c]" data-testid="channel-messages" role="log" aria-live="polite">
          {body()}
        </div>
        <ReplyComposer conversationId={id} />
      </section>
      {contactOpen && <ContactCard conversation={conversation} onClose={() => setContactOpen(false)} />}
    </div>
  );
}
