import { EditorContent } from '@tiptap/react';
import { ClipboardList } from 'lucide-react';
import { useRef, useState, useSyncExternalStore, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useDir } from '../list/useDir';
import { useSession } from '../../session/session';
import { extractChecklist, extractMentions, useComposerEditor } from '../composer';
import { ChecklistHint } from '../composer/ChecklistHint';
import { MentionMenu } from '../composer/mentions/MentionMenu';
import { plainTextOf } from '../model/plainText';
import type { ChatMessage } from '../model/types';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { FIELD, PRIMARY_BUTTON, SECONDARY_BUTTON } from './styles';
import { createThreadBody, type CreateThreadRequest } from './rules';
import { CREATE_THREAD_MODAL, useCreateThread } from './threadWrites';
import { useModalStack } from '../../foundation/shell/modalStack';

/** "New Thread": a name (the message's text as placeholder) and an optional first message. */
export function CreateThreadDialog({ request }: { request: CreateThreadRequest }) {
  const { t } = useTranslation();
  const { hasPermission, isLegal } = useSession();
  const close = useModalStack((state) => state.close);
  const create = useCreateThread();
  const [name, setName] = useState('');
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const submitRef = useRef<() => void>(() => {});
  const taskMode = request.withTask && hasPermission('Task', 'can_update') === true;
  const { editor, bridge, checklistMode, setChecklistMode } = useComposerEditor({
    placeholder: t('Thread.Type a message...'),
    atMentions: true,
    slashMentions: taskMode,
    checklist: taskMode,
    onSubmit: () => submitRef.current(),
    onFiles: () => {},
  });
  const suggestion = useSyncExternalStore(bridge.subscribe, bridge.get);
  const parent = request.parentMessage as ChatMessage | undefined;

  submitRef.current = () => {
    if (create.isPending) return;
    const html = editor?.getHTML() ?? '';
    const composer = { html, plainText: plainTextOf(html), mentions: extractMentions(html), checklist: extractChecklist(html) };
    create.mutate(createThreadBody(request, name, composer));
  };
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    submitRef.current();
  };

  return (
    <DialogFrame
      id={CREATE_THREAD_MODAL}
      title={t('Thread.New Thread')}
      testId="create-thread"
      width="xl"
      onEscape={(event) => {
        // Escape first leaves checklist mode or the mention menu.
        if (checklistMode || suggestion) event.preventDefault();
      }}
    >
      <form onSubmit={onSubmit} className="flex flex-col gap-4 p-5">
        <div className="flex items-center gap-2 text-sm font-semibold text-ink-2 dark:text-white/80">
          {t('Thread.New thread')}
          {request.withTask && (
            <span className="inline-flex items-center gap-1 rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-semibold text-emerald-700 dark:bg-emerald-400/15 dark:text-emerald-300" data-testid="create-with-task">
              <ClipboardList className="size-3.5" aria-hidden />
              {t('Thread.withTask')}
            </span>
          )}
        </div>
        <label className="flex flex-col gap-1.5 text-sm font-medium">
          {t('Thread.Thread name')}
          <input
            autoFocus
            dir="auto"
            style={align}
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder={request.messageContent?.trim() || t('Thread.New Thread')}
            className={FIELD}
            maxLength={100}
            data-testid="create-thread-name"
          />
        </label>
        {parent && (
          <blockquote className="rounded-lg border-s-4 border-primary/50 bg-surface-2 px-3 py-2 text-sm dark:bg-white/5" data-testid="create-thread-parent">
            <span className="block text-xs font-semibold text-ink-2 dark:text-white/70">{parent.sender?.name}</span>
            <span dir="auto" className="line-clamp-3">
              {plainTextOf(parent.content)}
            </span>
          </blockquote>
        )}
        <div className="relative rounded-2xl border border-line focus-within:border-primary/60 focus-within:ring-4 focus-within:ring-primary/10 dark:border-white/10" data-testid="create-thread-composer">
          {suggestion && <MentionMenu bridge={bridge} active={suggestion} lookupChatId={request.chatId} legalOffice={isLegal} editorElement={editor?.view.dom ?? null} />}
          {checklistMode && <ChecklistHint onStop={() => setChecklistMode(false)} />}
          <div className="min-h-16 px-3 py-2">{editor && <EditorContent editor={editor} />}</div>
        </div>
        <div className="flex justify-end gap-2">
          <button type="button" className={SECONDARY_BUTTON} onClick={() => close(CREATE_THREAD_MODAL)}>
            {t('Thread.cancel')}
          </button>
          <button type="submit" className={PRIMARY_BUTTON} disabled={create.isPending} data-testid="create-thread-submit">
            {t('Thread.submit')}
          </button>
        </div>
      </form>
    </DialogFrame>
  );
}
export default CreateThreadDialog;
