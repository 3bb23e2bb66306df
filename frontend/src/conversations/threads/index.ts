// The public face of threads. Everything behind it loads on first use (rows under a parent, the
// thread view, the dialogs), together with its texts, so the chat route starts without it.
export { registerThreadModals, ThreadRowsSlot, ThreadPaneSlot, ThreadsButtonSlot, preloadThreadPane } from './slots';
export { setTaskCallButton, setThreadCallButton, type TaskCallButtonProps, type ThreadCallButtonProps } from './callSlot';
export { CREATE_THREAD_MODAL, threadEditModalId, taskViewModalId } from './ids';
export { mayRemoveFromThread, type CreateThreadRequest, type ThreadActor } from './rules';
