import { useQueryClient } from '@tanstack/react-query';
import { EditorContent } from '@tiptap/react';
import { SendHorizontal } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, useSyncExternalStore, type DragEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { normaliseLanguage } from '../../foundation/i18n/language';
import { useTheme } from '../../foundation/preferences/theme';
import { toast } from '../../foundation/shell/toast';
import { useSession } from '../../session/session';
import { sendMessage } from '../delivery/outbox';
import { idText, plainTextOf, useChatRolesQuery, useTeamLookupList, type ChatMessage, type Conversation } from '../model';
import { AddFilesMenu } from './attachments/AddFilesMenu';
import { AttachmentChips } from './attachments/AttachmentChips';
import { filterFiles, MAX_ATTACHMENT_MB } from './attachments/filterFiles';
import { ChecklistHint } from './ChecklistHint';
import { FormattingBar } from './editor/FormattingBar';
import { useComposerEditor } from './editor/useComposerEditor';
import { EmojiButton } from './emoji/EmojiButton';
import { MentionMenu } from './mentions/MentionMenu';
import { ReplyBar } from './ReplyBar';
import { buildOptimisticMessage, isTaskThread, isThreadConversation } from './sending/optimisticMessage';
import './composer.css';

export interface ComposerProps {
  /** The open conversation or thread. */
  conversation: Conversation;
  /** The message being replied to (held by the pane). */
  replyTo: ChatMessage | null;
  onClearReply: () => void;
}

const REPLY_FOCUS_DELAY_MS = 200;

/** The composer of one conversation; a new one is made for every conversation, so nothing carries over. */
export function Composer(props: ComposerProps) {
  return <ConversationComposer key={idText(props.conversation.id)} {...props} />;
}

function ConversationComposer({ conversation, replyTo, onClearReply }: ComposerProps) {
  const { t, i18n } = useTranslation();
  const queryClient = useQueryClient();
  const { session, hasPermission, isLegal } = useSession();
  const dark = useTheme((state) => state.theme === 'dark');
  const [attachments, setAttachments] = useState<File[]>([]);
  const [dragging, setDragging] = useState(false);
  const attachmentsRef = useRef(attachments);
  attachmentsRef.current = attachments;
  const replyRef = useRef(replyTo);
  replyRef.current = replyTo;

  const isPrivate = !conversation.is_group && !isThreadConversation(conversation);
  const mayUpdateTasks = hasPermission('Task', 'can_update') === true;
  const taskThread = isTaskThread(conversation);
  const hasStorage = idText(conversation.storage_space_id) !== '';
  const lookupChatId = isThreadConversation(conversation) ? conversation.chat_id ?? null : null;
  // Warm the "@" lists so the menu opens with its members at once.
  useTeamLookupList(lookupChatId, { enabled: !isPrivate });
  useChatRolesQuery({ enabled: !isPrivate });

  const addFiles = useCallback(
    (files: File[], source: 'picked' | 'pasted' = 'picked') => {
      if (source === 'pasted' && !hasStorage) {
        toast.error(t('Chat.noFileStorage'));
        return;
      }
      const batch = filterFiles(files);
      if (batch.wrongTypeCount > 0) toast.error(t('Chat.wrongFileTypes', { wrongTypeCount: batch.wrongTypeCount }));
      if (batch.tooLargeCount > 0) toast.error(t('Chat.filesTooLarge', { tooLargeCount: batch.tooLargeCount, maxSizeMB: MAX_ATTACHMENT_MB }));
      if (batch.accepted.length > 0) setAttachments((current) => [...current, ...batch.accepted]);
    },
    [hasStorage, t],
  );

  const sendRef = useRef<() => void>(() => {});
  const { editor, bridge, checklistMode, setChecklistMode } = useComposerEditor({
    placeholder: t('Chat.typeMessage'),
    atMentions: !isPrivate,
    slashMentions: !isPrivate && taskThread && mayUpdateTasks,
    checklist: taskThread && mayUpdateTasks,
    onSubmit: () => sendRef.current(),
    onFiles: (files) => addFiles(files, 'pasted'),
  });

  sendRef.current = () => {
    if (!editor) return;
    const markup = editor.getHTML();
    const files = attachmentsRef.current;
    if (plainTextOf(markup) === '' && files.length === 0) return;
    editor.commands.clearContent(true);
    setAttachments([]);
    setChecklistMode(false);
    const message = buildOptimisticMessage({ markup, files, conversation, author: session ?? {}, replyTo: replyRef.current, now: new Date() });
    onClearReply();
    sendMessage(queryClient, message, conversation);
    editor.commands.focus();
  };

  const replyId = replyTo ? idText(replyTo.id) : '';
  useEffect(() => {
    if (!replyId || !editor) return;
    const timer = setTimeout(() => editor.commands.focus(), REPLY_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [replyId, editor]);

  const suggestion = useSyncExternalStore(bridge.subscribe, bridge.get);

  const onDragOver = (event: DragEvent) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    setDragging(true);
  };
  const onDropCapture = (event: DragEvent) => {
    setDragging(false);
    const files = Array.from(event.dataTransfer.files);
    if (files.length === 0) return;
    event.preventDefault();
    event.stopPropagation();
    addFiles(files);
  };

  return (
    <div className="shrink-0 px-4 pb-4 pt-2" data-testid="composer">
      <div
        className={`relative rounded-2xl border bg-surface shadow-sm transition-colors focus-within:border-primary/60 focus-within:ring-4 focus-within:ring-primary/10 dark:bg-[#222228] ${dragging ? 'border-primary border-dashed' : 'border-line dark:border-white/10'}`}
        onDragOver={onDragOver}
        onDragLeave={(event) => {
          if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragging(false);
        }}
        onDropCapture={onDropCapture}
      >
        {suggestion && <MentionMenu bridge={bridge} active={suggestion} lookupChatId={lookupChatId} legalOffice={isLegal} editorElement={editor?.view.dom ?? null} />}
        {replyTo && <ReplyBar target={replyTo} onClose={onClearReply} />}
        {checklistMode && (
          <ChecklistHint
            onStop={() => {
              setChecklistMode(false);
              editor?.commands.focus();
            }}
          />
        )}
        <AttachmentChips files={attachments} onRemove={(index) => setAttachments((current) => current.filter((_, at) => at !== index))} />
        <div className="flex items-end gap-1 p-1.5">
          <AddFilesMenu onFiles={(files) => addFiles(files)} />
          <div className="min-w-0 flex-1 self-center py-1">{editor && <EditorContent editor={editor} />}</div>
          <EmojiButton language={normaliseLanguage(i18n.language)} dark={dark} onPick={(emoji) => editor?.chain().focus().insertContent(emoji).run()} />
          <button
            type="button"
            onClick={() => sendRef.current()}
            aria-label={t('Chat.composer.send')}
            title={t('Chat.composer.send')}
            className="grid size-9 place-items-center rounded-full bg-primary text-white shadow-sm transition-colors hover:bg-primary-hover focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
            data-testid="composer-send"
          >
            <SendHorizontal className="size-[18px] rtl:-scale-x-100" />
          </button>
        </div>
        {dragging && (
          <div className="pointer-events-none absolute inset-0 grid place-items-center rounded-2xl bg-primary-soft/80 text-sm font-semibold text-primary dark:bg-primary/20 dark:text-indigo-200">{t('Chat.composer.dropFiles')}</div>
        )}
      </div>
      {editor && <FormattingBar editor={editor} />}
    </div>
  );
}
