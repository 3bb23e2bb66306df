// The composer area's public face: the editor views and what timeline rows need for delivery.
export { useMessageDelivery, type MessageDelivery } from '../delivery/useMessageDelivery';
export { SentMessageSet } from '../delivery/sentMessages';
export { INITIAL_UPLOAD_STATE, uploadStore, type UploadState, type UploadProgress } from '../delivery/uploadStore';
export { isLocalFile } from '../delivery/deliver';
export { extractMentions, extractChecklist } from './markup/extract';
export { Composer, type ComposerProps } from './Composer';
export { useComposerEditor, type ComposerEditorOptions, type ComposerEditor } from './editor/useComposerEditor';
export { buildOptimisticMessage, checklistItemsOf } from './sending/optimisticMessage';
export { MentionMenu } from './mentions/MentionMenu';
export { isTaskThread, isThreadConversation } from './sending/optimisticMessage';
