// The message actions of one timeline: hover toolbar, menu, picker, edit in place, delete and
// forward. Wraps the timeline's rows in their provider with handlers that never change, so
// opening a menu or a dialog redraws none of the rows.
import { useQueryClient } from '@tanstack/react-query';
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { conversationLink, shareOrigin } from '../../foundation/config';
import { i18n as appI18n } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/shell/toast';
import { useSession } from '../../session/session';
import { useWorkspace } from '../../session/workspaceStore';
import { chatKeys } from '../model/keys';
import { plainTextOf } from '../model/plainText';
import { visibleMessages } from '../model/timeline';
import { idText, type ChatMessage, type Conversation, type ConversationChatType, type TimelineData } from '../model/types';
import { toggleReaction as toggleOnServer } from '../render/reactions';
import { MessageRowProvider } from '../render/environment';
import type { BuiltInAction, ExtraMessageAction, MessageActionContext } from './actionList';
import { ActionMenu, type OpenMenu } from './ActionMenu';
import { MessageActionsContext, type MessageActionsApi } from './actionsContext';
import { copyText } from '../../foundation/ui/clipboard';
import { DeleteDialog } from './DeleteDialog';
import { EditableContent } from './EditableContent';
import { useEditing } from './editStore';
import { HoverToolbar } from './HoverToolbar';
import { placeMenu, rowMenuPoint } from './menuPlacement';
import { deleteMessage, timelineOf } from './messageWrites';
import { useQuickReactions } from './quickReactionStore';
import { ReactionPicker, type OpenPicker } from './ReactionPicker';
import { actionTexts } from './texts';

for (const language of ['en', 'ar'] as const) appI18n.addResourceBundle(language, 'translation', actionTexts[language], true, false);

const ForwardDialog = lazy(() => import('./ForwardDialog'));

const ROW_SELECTOR = '[data-testid="timeline-message"]';

export interface MessageActionsProps {
  /** The open conversation or thread whose timeline these rows draw. */
  conversation: Conversation | undefined;
  /** Its cached timeline: the conversation's or the thread's id. */
  timelineId: string;
  chatType: ConversationChatType;
  memberId: string;
  /** Sets the composer's reply target. */
  onReply: (message: ChatMessage) => void;
  renderReadMark?: (message: ChatMessage) => ReactNode;
  renderChecklist?: (message: ChatMessage) => ReactNode;
  children: ReactNode;
}

const isMenuKey = (event: KeyboardEvent) => event.key === 'ContextMenu' || (event.shiftKey && event.key === 'F10');

export default function MessageActions({ conversation, timelineId, chatType, memberId, onReply, renderReadMark, renderChecklist, children }: MessageActionsProps) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const { hasChatPermission, hasPermission } = useSession();
  const workspace = useWorkspace();
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [picker, setPicker] = useState<OpenPicker | null>(null);
  const [deleting, setDeleting] = useState<ChatMessage | null>(null);
  const [forwarding, setForwarding] = useState<ChatMessage | null>(null);
  const area = useRef<HTMLDivElement>(null);

  // Everything the stable handlers read, as of the last render.
  const latest = useRef({ conversation, timelineId, chatType, memberId, onReply, hasChatPermission, hasPermission, domain: workspace?.domain ?? '', t });
  latest.current = { conversation, timelineId, chatType, memberId, onReply, hasChatPermission, hasPermission, domain: workspace?.domain ?? '', t };

  const api = useMemo<MessageActionsApi>(() => {
    const contextOf = (message: ChatMessage): MessageActionContext => {
      const now = latest.current;
      return {
        message,
        conversation: now.conversation,
        chatType: now.chatType,
        memberId: now.memberId,
        hasChatPermission: now.hasChatPermission,
        hasPermission: now.hasPermission,
      };
    };
    const toggleReaction: MessageActionsApi['toggleReaction'] = (message, emoji) => {
      const now = latest.current;
      const result = toggleOnServer(client, { message, react: emoji.native, memberId: now.memberId, conversationId: now.timelineId });
      if (result) useQuickReactions.getState().record(emoji, result === 'added');
    };
    const openMenu: MessageActionsApi['openMenu'] = (message, x, y, _opening, from) => {
      const dir = appI18n.dir() === 'rtl' ? 'rtl' : 'ltr';
      const box = placeMenu(x, y, window.innerWidth, window.innerHeight, dir);
      setPicker(null);
      setMenu({ message, left: box.left, top: box.top, returnTo: from });
    };
    const openPicker: MessageActionsApi['openPicker'] = (message, anchor) => {
      setMenu(null);
      setPicker({ message, anchor: { left: anchor.left, top: anchor.top, width: anchor.width, height: anchor.height } });
    };
    const run = (action: BuiltInAction, message: ChatMessage) => {
      const now = latest.current;
      switch (action) {
        case 'edit':
          useEditing.getState().start(message.id);
          return;
        case 'reply':
          now.onReply(message);
          return;
        case 'forward':
          setForwarding(message);
          return;
        case 'delete':
          setDeleting(message);
          return;
        case 'copy': {
          // A notice written by the server is copied as it stands.
          const text = message.is_system_message ? message.content ?? '' : plainTextOf(message.content);
          copyText(text).then(
            () => toast.success(now.t('Chat.Message copied successfully!')),
            () => toast.error(now.t('Chat.actions.copyFailed')),
          );
          return;
        }
        case 'copyLink': {
          const id = idText(now.conversation?.id) || now.timelineId;
          const link = conversationLink(shareOrigin(), now.domain, id, now.chatType, idText(message.id));
          copyText(link).then(
            () => toast.success(now.t('Chat.Copied Successfully!')),
            () => toast.error(now.t('Chat.actions.copyFailed')),
          );
          return;
        }
      }
    };
    const runExtra = (action: ExtraMessageAction, message: ChatMessage) => {
      try {
        action.run(contextOf(message));
      } catch (error) {
        console.warn(`Message action ${action.id} failed:`, error);
      }
    };
    return { contextOf, toggleReaction, openMenu, openPicker, run, runExtra };
  }, [client]);

  const onContextMenu = useCallback(
    (message: ChatMessage, event: MouseEvent) => {
      // Inside the editor of an edit the browser's own menu (spelling, paste) stays.
      if (event.target instanceof Element && event.target.closest('[contenteditable="true"]')) return;
      event.preventDefault();
      api.openMenu(message, event.clientX, event.clientY, 'pointer', (event.currentTarget as HTMLElement).closest<HTMLElement>(ROW_SELECTOR));
    },
    [api],
  );
  const renderHoverActions = useCallback((message: ChatMessage) => <HoverToolbar message={message} memberId={latest.current.memberId} />, []);
  const renderContent = useCallback((message: ChatMessage, content: ReactNode) => <EditableContent message={message} conversation={latest.current.conversation} content={content} />, []);
  const onToggleReaction = useCallback((message: ChatMessage, react: string) => {
    const known = useQuickReactions.getState().list.find((entry) => entry.emoji.native === react);
    api.toggleReaction(message, known?.emoji ?? { native: react });
  }, [api]);

  // The menu key or Shift+F10 on a focused message opens its menu at the message's top end corner.
  useEffect(() => {
    const openFor = (row: HTMLElement) => {
      const key = row.dataset.messageKey ?? '';
      const data = client.getQueryData<TimelineData>(chatKeys.timeline(latest.current.timelineId));
      const message = visibleMessages(data).find((item) => (idText(item.id) || `temp:${item.temp_id ?? ''}`) === key);
      if (!message) return false;
      const dir = appI18n.dir() === 'rtl' ? 'rtl' : 'ltr';
      const point = rowMenuPoint(row.getBoundingClientRect(), dir);
      api.openMenu(message, point.x, point.y, 'keyboard', row);
      return true;
    };
    const focusedRow = (target: EventTarget | null) =>
      target instanceof HTMLElement && target.matches(ROW_SELECTOR) && area.current?.contains(target) ? target : null;
    const onKey = (event: KeyboardEvent) => {
      const row = focusedRow(event.target);
      if (row && isMenuKey(event) && openFor(row)) event.preventDefault();
    };
    // Some systems turn the menu key into a contextmenu event on the focused element instead.
    const onMenu = (event: Event) => {
      const row = focusedRow(event.target);
      if (row && openFor(row)) event.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('contextmenu', onMenu);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('contextmenu', onMenu);
    };
  }, [api, client]);

  // Edit mode ends with the pane.
  useEffect(() => () => useEditing.getState().stop(), []);

  const confirmDelete = () => {
    const message = deleting;
    setDeleting(null);
    if (!message) return;
    void deleteMessage(client, message, timelineOf(message, latest.current.timelineId), {
      loading: t('Chat.Deleting message...'),
      success: t('Chat.Message deleted successfully!'),
    });
  };

  return (
    <MessageActionsContext.Provider value={api}>
      <MessageRowProvider
        onReply={onReply}
        onContextMenu={onContextMenu}
        renderHoverActions={renderHoverActions}
        renderContent={renderContent}
        onToggleReaction={onToggleReaction}
        renderReadMark={renderReadMark}
        renderChecklist={renderChecklist}
      >
        <div ref={area} className="contents">
          {children}
        </div>
      </MessageRowProvider>
      <ActionMenu menu={menu} onClose={() => setMenu(null)} />
      <ReactionPicker picker={picker} onPick={api.toggleReaction} onClose={() => setPicker(null)} />
      <DeleteDialog open={!!deleting} onConfirm={confirmDelete} onCancel={() => setDeleting(null)} />
      {forwarding ? (
        <Suspense fallback={null}>
          <ForwardDialog message={forwarding} onClose={() => setForwarding(null)} />
        </Suspense>
      ) : null}
    </MessageActionsContext.Provider>
  );
}
