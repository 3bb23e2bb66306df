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

// A notice is a sentence of the interface: a mark of its language at its start gives the row's
// "auto" direction the interface's, whatever language the first name is in.
const SENTENCE_MARK = { ar: '\u200F', en: '\u200E' } as const;

const isSystem = (last: LastMessage) => last.message_type === 'system' || !!last.metadata?.system_message_type;

export function rowPreview(last: LastMessage | null | undefined, t: Translate, language: string): string {
  if (!last) return '';
  if (!isSystem(last)) return plainTextOf(last.content ?? '');
  const sentence = noticeText(last, t);
  return sentence ? `${SENTENCE_MARK[language === 'en' ? 'en' : 'ar']}${sentence}` : '';
}

function noticeText(last: LastMessage, t: Translate): string {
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
