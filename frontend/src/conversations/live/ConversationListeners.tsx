import { useCallback, useRef } from 'react';
import { useLocation } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { openConversationId, useActiveConversation } from '../model/activeConversation';
import { readJson, StorageKeys } from '../../foundation/preferences/localStore';
import { useNotificationPrefs } from '../../foundation/preferences/notificationPrefs';
import { SESSION_KEY } from '../../foundation/query/queryKeys';
import { translate } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/shell/toast';
import { useModalStack } from '../../foundation/shell/modalStack';
import type { SessionEntry } from '../../session/session';
import { nextFrame, type EventSource } from '../../realtime/listenerSets';
import { useConnectionEvents } from '../../realtime/useConnectionEvents';
import { applyWithAfterEvents } from './afterEvents';
import type { ListenerContext } from './context';
import type { IncomingMessage } from './incoming';
import { playMessageSound } from './messageSound';
import { attachRootListenerSets } from './rootSets';

const CHAT_ROUTE = /^\/w\/[^/]+\/chat\/?$/;

/** The chat view is on screen: its route, or a chat modal on top of the stack. */
export function isChatViewShowing(pathname: string, openModalIds: readonly string[]): boolean {
  const top = openModalIds[openModalIds.length - 1];
  return CHAT_ROUTE.test(pathname) || (top !== undefined && top.startsWith('chat_modal'));
}

/** Keeps the conversation listener sets on the workspace's connection; a new connection gets fresh sets. */
export function ConversationListeners({ onIncoming }: { onIncoming?: (message: IncomingMessage) => void } = {}) {
  const client = useQueryClient();
  const { pathname } = useLocation();
  const path = useRef(pathname);
  path.current = pathname;
  const incoming = useRef(onIncoming);
  incoming.current = onIncoming;

  const attach = useCallback((source: EventSource) => {
    const ctx: ListenerContext = {
      client,
      memberId: () => {
        const id = client.getQueryData<SessionEntry>(SESSION_KEY)?.data?.member_id;
        return id === undefined || id === null ? undefined : String(id);
      },
      openConversationId: () => openConversationId(useActiveConversation.getState()),
      chatViewShowing: () => isChatViewShowing(path.current, useModalStack.getState().openIds),
      contactsFilter: () => readJson<boolean>(StorageKeys.contactsFilter) === true,
      playMessageSound: () => {
        if (useNotificationPrefs.getState().sound) playMessageSound();
      },
      // Absent while nobody listens (a browser tab has no desktop alerts): describing each message
      // parses its markup, which a burst of events would pay for nothing.
      get announceIncoming() {
        return incoming.current ? (message: IncomingMessage) => incoming.current?.(message) : undefined;
      },
      notifySuccess: (text) => toast.success(text),
      translate: (key) => translate(key),
    };
    // A burst of events (a busy group, catching up after a reconnect) is applied once per frame,
    // with one round of query notifications, so the view redraws once rather than per event; what
    // the open timeline does about them (its read report) joins that same round.
    return attachRootListenerSets(source, ctx, { schedule: nextFrame, batch: (work) => applyWithAfterEvents(client, work) });
  }, [client]);
  useConnectionEvents(attach);

  return null;
}
