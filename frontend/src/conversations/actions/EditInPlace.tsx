// Editing a message where it stands, with the composer's editor and its mention rules (no
// checklist mode). Enter or "save" sends the edit and leaves at once; the text on screen changes
// when the server's update arrives. Escape or "cancel" leaves without a request.
import { EditorContent } from '@tiptap/react';
import { useEffect, useRef, useSyncExternalStore, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { isTaskThread, isThreadConversation, MentionMenu, useComposerEditor } from '../composer';
import '../composer/composer.css';
import type { ChatMessage, Conversation } from '../model/types';
import { messageHtml } from '../render/content';
import { editIsSendable, editMessage } from './messageWrites';

interface Props {
  message: ChatMessage;
  conversation: Conversation | undefined;
  onDone: () => void;
}

export default function EditInPlace({ message, conversation, onDone }: Props) {
  const { t } = useTranslation();
  const { hasPermission, isLegal } = useSession();
  const isThread = !!conversation && isThreadConversation(conversation);
  const isPrivate = !!conversation && !conversation.is_group && !isThread;
  const taskThread = !!conversation && isTaskThread(conversation);
  const mayUpdateTasks = hasPermission('Task', 'can_update') === true;
  const saveRef = useRef<() => void>(() => {});
  const host = useRef<HTMLDivElement>(null);
  const { editor, bridge } = useComposerEditor({
    placeholder: t('Chat.typeMessage'),
    atMentions: !isPrivate,
    slashMentions: !isPrivate && taskThread && mayUpdateTasks,
    checklist: false,
    initialContent: messageHtml(message.content),
    onSubmit: () => saveRef.current(),
    // Files are not part of an edit.
    onFiles: () => {},
  });
  const suggestion = useSyncExternalStore(bridge.subscribe, bridge.get);

  saveRef.current = () => {
    if (!editor || editor.isDestroyed) return;
    const markup = editor.getHTML();
    if (!editIsSendable(markup, message)) return;
    onDone();
    editMessage(message.id, markup, { loading: t('Chat.Updating message...'), success: t('Chat.Message updated successfully!') }).catch((error: unknown) =>
      console.warn('Editing the message failed:', error),
    );
  };

  // The caret goes to the end of the text once the editor is on the page; an instance the hook
  // already replaced is left alone.
  useEffect(() => {
    if (!editor) return;
    const frame = requestAnimationFrame(() => {
      if (!editor.isDestroyed && editor.isInitialized) editor.commands.focus('end');
      // The editor and its links are taller than the text: keep them all in view.
      host.current?.scrollIntoView({ block: 'nearest' });
    });
    return () => cancelAnimationFrame(frame);
  }, [editor]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || bridge.isMenuOpen()) return;
    event.preventDefault();
    event.stopPropagation();
    onDone();
  };

  return (
    <div ref={host} className="relative mt-1" data-testid="message-editor" onKeyDown={onKeyDown} onDoubleClick={(event) => event.stopPropagation()}>
      {suggestion && <MentionMenu bridge={bridge} active={suggestion} lookupChatId={isThread ? conversation?.chat_id ?? null : null} legalOffice={isLegal} editorElement={editor?.view.dom ?? null} />}
      <div className="rounded-xl border border-primary/50 bg-surface px-3 py-2 ring-4 ring-primary/10 dark:bg-[#222228]" aria-label={t('Chat.actions.editing')}>
        {editor && <EditorContent editor={editor} />}
      </div>
      <div className="mt-1 flex items-center gap-2 text-xs">
        <span className="text-ink-3">{t('Chat.actions.editHint')}</span>
        <span className="flex-1" />
        <button type="button" className="font-semibold text-ink-2 hover:underline dark:text-zinc-300" onClick={onDone} data-testid="edit-cancel">
          {t('Chat.cancel')}
        </button>
        <button type="button" className="font-semibold text-primary hover:underline" onClick={() => saveRef.current()} data-testid="edit-save">
          {t('Chat.save')}
        </button>
      </div>
    </div>
  );
}
