import { useMemo, useRef } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { reportReadAll } from '../../realtime/outbound';
import { setMentionCount, setUnreadCount } from '../model/chatLists';
import { noteRead } from '../model/readState';
import { kindOfChatType, MENTION_COUNTER, UNREAD_COUNTER } from '../model/kinds';
import { idText, type ChatMessage, type Conversation, type ConversationChatType } from '../model/types';
import { mentionsAfter, readReportFor } from './timelineRules';

const VISIBLE_SHARE = 0.1;

interface Input {
  conversationId: string;
  chatType: ConversationChatType;
  conversation: Conversation | undefined;
  /** oldest to newest */
  messages: ChatMessage[];
  memberId: string;
}

export interface ReadReporting {
  /** Ref callback for a row that is unread for the member. */
  watch: (element: HTMLElement | null) => (() => void) | undefined;
  /** Starts watching inside the timeline's scroll area; returns the stop. */
  observeIn: (root: HTMLElement | null) => (() => void) | undefined;
  /** The member is at the bottom: the newest loaded message counts as read. */
  reportNewest: () => void;
  /**
   * The same with the messages as the cache holds them now, before the view has drawn them: used
   * right after realtime events, so the report joins their redraw instead of causing another.
   */
  reportNewestOf: (loaded: ChatMessage[]) => void;
}

/**
 * Reports reading as the member sees messages: lowers the counters locally, then tells the
 * server the newest message read. State lives as long as the pane of this conversation.
 */
export function useReadReporting({ conversationId, chatType, conversation, messages, memberId }: Input): ReadReporting {
  const client = useQueryClient();
  const latest = useRef({ messages, conversation });
  latest.current = { messages, conversation };
  const lastReported = useRef<ChatMessage | undefined>(undefined);
  const observer = useRef<IntersectionObserver | null>(null);
  const watched = useRef(new Set<HTMLElement>());

  return useMemo(() => {
    const kind = kindOfChatType(chatType);
    const report = (message: ChatMessage, loaded = latest.current.messages) => {
      const { conversation: record } = latest.current;
      const decision = readReportFor(message, lastReported.current, loaded, record?.unread_count ?? 0);
      if (!decision) return;
      lastReported.current = message;
      try {
        noteRead(client, conversationId, message);
        if (decision.unreadCount !== undefined) setUnreadCount(client, conversationId, decision.unreadCount, decision.messageId, UNREAD_COUNTER[kind], memberId);
        setMentionCount(client, conversationId, mentionsAfter(message, loaded, memberId), MENTION_COUNTER[kind]);
      } catch (error) {
        console.warn('Failed to lower the unread counters', error);
      }
      reportReadAll({ chatId: record?.chat_id ? idText(record.chat_id) : conversationId, messageId: decision.messageId });
    };

    const reportNewestOf = (loaded: ChatMessage[]) => {
      const newest = loaded[loaded.length - 1];
      if (!newest || idText(newest.id) === '' || idText(newest.id) === idText(lastReported.current?.id)) return;
      report(newest, loaded);
    };

    const byKey = (element: Element) => {
      const key = (element as HTMLElement).dataset.messageKey;
      return latest.current.messages.find((message) => (idText(message.id) || `temp:${message.temp_id ?? ''}`) === key);
    };

    return {
      watch(element) {
        if (!element) return undefined;
        watched.current.add(element);
        observer.current?.observe(element);
        return () => {
          watched.current.delete(element);
          observer.current?.unobserve(element);
        };
      },
      observeIn(root) {
        if (!root) return undefined;
        const next = new IntersectionObserver(
          (entries) => {
            // Newest last, so one pass reports at most the newest visible message.
            const seen = entries
              .filter((entry) => entry.isIntersecting && entry.intersectionRatio >= VISIBLE_SHARE)
              .map((entry) => byKey(entry.target))
              .filter((message): message is ChatMessage => !!message)
              .sort((a, b) => (Date.parse(a.created_at ?? '') || 0) - (Date.parse(b.created_at ?? '') || 0));
            seen.forEach((message) => report(message));
            entries.filter((entry) => !entry.target.isConnected).forEach((entry) => next.unobserve(entry.target));
          },
          { root, threshold: [VISIBLE_SHARE] },
        );
        observer.current = next;
        watched.current.forEach((element) => (element.isConnected ? next.observe(element) : watched.current.delete(element)));
        return () => {
          next.disconnect();
          if (observer.current === next) observer.current = null;
        };
      },
      reportNewest: () => reportNewestOf(latest.current.messages),
      reportNewestOf,
    };
  }, [client, conversationId, chatType, memberId]);
}
