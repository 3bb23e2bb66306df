import { lazy, Suspense, type ReactNode } from 'react';
import { idText, type ChatMessage, type Conversation } from '../model/types';
import { useEditing } from './editStore';

const EditInPlace = lazy(() => import('./EditInPlace'));

/** The message body, or the editor in its place while this message is being edited. */
export function EditableContent({ message, conversation, content }: { message: ChatMessage; conversation: Conversation | undefined; content: ReactNode }) {
  const id = idText(message.id);
  const editing = useEditing((state) => id !== '' && state.editingId === id);
  const stop = useEditing((state) => state.stop);
  if (!editing) return <>{content}</>;
  return (
    <Suspense fallback={content}>
      <EditInPlace message={message} conversation={conversation} onDone={stop} />
    </Suspense>
  );
}
