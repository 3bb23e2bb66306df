// Where the rest of the chat view meets threads: small stand-ins that load the real views (and
// the thread texts) on first use.
import { MessagesSquare } from 'lucide-react';
import { lazy, Suspense, type ComponentType } from 'react';
import { i18n } from '../../foundation/i18n/i18n';
import { registerModal } from '../../foundation/shell/ModalHost';
import type { Conversation, ConversationChatType } from '../model/types';
import { PaneSkeleton } from '../pane/PaneStates';
import { CREATE_THREAD_MODAL, idAfter, TASK_VIEW_PREFIX, THREAD_EDIT_PREFIX } from './ids';
import type { CreateThreadRequest } from './rules';
import { HEADER_BUTTON } from './styles';

let texts: Promise<void> | undefined;
function loadTexts(): Promise<void> {
  return (texts ??= import('./texts').then(({ threadTexts }) => {
    for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', threadTexts[language], true, false);
  }));
}

async function withTexts<T>(load: Promise<T>): Promise<T> {
  const [module] = await Promise.all([load, loadTexts()]);
  return module;
}

type PaneProps = { threadId: string; chatType: ConversationChatType };
let LoadedPane: ComponentType<PaneProps> | undefined;
let panePending: Promise<{ default: ComponentType<PaneProps> }> | undefined;
const loadPane = () =>
  (panePending ??= withTexts(import('./ThreadPane')).then(
    (module): { default: ComponentType<PaneProps> } => {
      LoadedPane = module.default;
      return { default: module.default };
    },
    (error: unknown) => {
      // A chunk that failed (network, new deployment) is asked for again next time.
      panePending = undefined;
      throw error;
    },
  ));
const LazyRows: ComponentType<{ parent: Conversation }> = lazy(() => withTexts(import('./ThreadRows')));
const LazyPane: ComponentType<PaneProps> = lazy(loadPane);
const LazyThreadsButton: ComponentType<{ parentId: string }> = lazy(() => withTexts(import('./BrowseThreadsPanel')));
const LazyCreate: ComponentType<{ request: CreateThreadRequest }> = lazy(() => withTexts(import('./CreateThreadDialog')));
const LazySettings: ComponentType<{ threadId: string }> = lazy(() => withTexts(import('./ThreadSettingsDialog')));
const LazyTask: ComponentType<{ taskId: string }> = lazy(() => withTexts(import('./TaskViewDialog')));

/** Starts loading the thread view (a row is about to be opened). */
export function preloadThreadPane(): void {
  loadPane().catch(() => {});
}

function RowsSkeleton() {
  return (
    <div aria-busy="true" data-testid="thread-rows-skeleton" className="ps-6">
      {[0, 1, 2].map((index) => (
        <div key={index} className="flex animate-pulse py-1.5 ps-3 pe-2.5">
          <span className="block h-2.5 flex-1 rounded bg-ink-3/15 dark:bg-white/10" />
        </div>
      ))}
    </div>
  );
}

/** The active threads under a parent; render only for parents with `has_threads`. */
export function ThreadRowsSlot({ parent }: { parent: Conversation }) {
  return (
    <Suspense fallback={<RowsSkeleton />}>
      <LazyRows parent={parent} />
    </Suspense>
  );
}

export function ThreadPaneSlot({ threadId, chatType }: PaneProps) {
  // Once the code is in, the view draws at once: a lazy component's first render would suspend,
  // and React holds a revealed fallback back for 300 ms.
  if (LoadedPane) return <LoadedPane key={threadId} threadId={threadId} chatType={chatType} />;
  return (
    <Suspense fallback={<PaneSkeleton />}>
      <LazyPane key={threadId} threadId={threadId} chatType={chatType} />
    </Suspense>
  );
}

/** The threads button of a group or case conversation's header. */
export function ThreadsButtonSlot({ parentId }: { parentId: string }) {
  return (
    <Suspense
      fallback={
        <span className={HEADER_BUTTON} aria-hidden>
          <MessagesSquare className="size-[18px]" />
        </span>
      }
    >
      <LazyThreadsButton parentId={parentId} />
    </Suspense>
  );
}

let registered = false;

/** The create view, the settings dialog and the task view on the modal host; safe to call twice. */
export function registerThreadModals(): void {
  if (registered) return;
  registered = true;
  // The message menu's thread items (and their texts) come with the menu's own code, which is
  // loaded on demand too: they are not part of the chat route's start.
  Promise.all([loadTexts(), import('./messageActions')])
    .then(([, module]) => module.registerThreadMessageActions())
    .catch((error: unknown) => console.warn('The thread items of the message menu did not load:', error));
  registerModal({
    matches: (id) => id === CREATE_THREAD_MODAL,
    render: (_id, properties) => {
      const request = properties as CreateThreadRequest | undefined;
      if (!request?.chatId) return null;
      return (
        <Suspense fallback={null}>
          <LazyCreate request={request} />
        </Suspense>
      );
    },
  });
  registerModal({
    matches: (id) => idAfter(id, THREAD_EDIT_PREFIX) !== undefined,
    render: (id) => (
      <Suspense fallback={null}>
        <LazySettings key={id} threadId={idAfter(id, THREAD_EDIT_PREFIX)!} />
      </Suspense>
    ),
  });
  registerModal({
    matches: (id) => idAfter(id, TASK_VIEW_PREFIX) !== undefined,
    render: (id) => (
      <Suspense fallback={null}>
        <LazyTask key={id} taskId={idAfter(id, TASK_VIEW_PREFIX)!} />
      </Suspense>
    ),
  });
}
