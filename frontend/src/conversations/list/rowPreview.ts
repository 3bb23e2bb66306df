// The line under a row's title: the newest message as text, a server notice included.
import { plainTextOf } from '../model/plainText';
import type { Conversation } from '../model/types';
import { systemView } from '../render/systemMessages';

type Translate = (key: string, options?: Record<string, unknown>) => string;
type LastMessage = NonNullable<Conversation['last_message']>;

const FSI = '\u2068';
const PDI = '\u2069';
/** Names sit inside a translated sentence: each keeps its own direction. */
const isolate = (name: string) => `${FSI}${name}${PDI}`;

const isSystem = (last: LastMessage) => last.message_type === 'system' || !!last.metadata?.system_message_type;

export function rowPreview(last: LastMessage | null | undefined, t: Translate): string {
  if (!last) return '';
  if (!isSystem(last)) return plainTextOf(last.content ?? '');
  const view = systemView({ metadata: last.metadata ?? null, content: last.content ?? '' });
  switch (view.kind) {
    case 'threadCreated':
      return t('Chat.rowPreview.threadCreated', { userName: isolate(view.userName), thread: isolate(view.thread) });
    case 'memberAdded':
      return t('Chat.rowPreview.memberAdded', { userName: isolate(view.userName), adder: isolate(view.byName) });
    case 'memberRemoved':
      return t('Chat.rowPreview.memberRemoved', { userName: isolate(view.userName), remover: isolate(view.byName) });
    case 'content':
      return plainTextOf(view.content);
    default:
      return t('Chat.rowPreview.systemNotice');
  }
}
