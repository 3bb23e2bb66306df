import { describe, expect, it } from 'vitest';
import { translator } from '../../test/translate';
import { rowPreview } from './rowPreview';

const strip = (text: string) => text.replace(/[\u2068\u2069\u200E\u200F]/g, '');

describe('row preview', () => {
  it.each([
    ['a member message', 'en', { content: '<p>Hello <b>team</b></p>', message_type: 'text' }, 'Hello team'],
    ['a thread created notice', 'en', { content: '', message_type: 'system', metadata: { system_message_type: 'THREAD_CREATED', actor_name: 'Sara', new_value: 'Contracts' } }, 'Sara created the thread Contracts'],
    ['an added member in Arabic', 'ar', { content: '', message_type: 'system', metadata: { system_message_type: 'MEMBER_ADDED', target_name: 'سارة', actor_name: 'Omar' } }, 'أُضيف سارة بواسطة Omar'],
    ['a removed member', 'en', { content: '', message_type: 'system', metadata: { system_message_type: 'MEMBER_REMOVED', target_name: 'Omar', actor_name: 'Sara' } }, 'Omar was removed by Sara'],
    ['a notice with its own text', 'en', { content: 'The group was renamed', message_type: 'system', metadata: { system_message_type: 'CHAT_NAME_CHANGED' } }, 'The group was renamed'],
    ['a notice with no text', 'ar', { content: '', message_type: 'system', metadata: { system_message_type: 'CHAT_CREATED' } }, 'إشعار'],
  ] as const)('%s', (_name, language, last, expected) => {
    expect(strip(rowPreview(last, translator(language), language))).toBe(expected);
  });

  it.each([
    ['en', '\u200E\u2068سارة\u2069 was added by \u2068Omar\u2069'],
    ['ar', '\u200Fأُضيف \u2068سارة\u2069 بواسطة \u2068Omar\u2069'],
  ] as const)('in %s, isolates the names and starts with the interface language', (language, expected) => {
    const text = rowPreview({ message_type: 'system', metadata: { system_message_type: 'MEMBER_ADDED', target_name: 'سارة', actor_name: 'Omar' } }, translator(language), language);
    expect(text).toBe(expected);
  });

  it('is empty without a message', () => {
    expect(rowPreview(null, translator('en'), 'en')).toBe('');
  });
});
