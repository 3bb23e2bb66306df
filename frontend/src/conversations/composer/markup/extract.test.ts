// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { extractChecklist, extractMentions } from './extract';

const span = (char: string, type: string, id: string, label = 'x') =>
  `<span class="mention custom-mention" data-mention-suggestion-char="${char}" data-mention-type="${type}" data-label="${label}" data-id="${id}">${char}${label}</span>`;

describe('mention extraction', () => {
  it.each([
    ['nothing in plain markup', '<p>hello</p>', { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['members in order, repeats kept', `<p>${span('@', 'member', '2')} ${span('@', 'member', '1')} ${span('@', 'member', '2')}</p>`, { members: ['2', '1', '2'], roles: [], everyone: false, clients: [], cases: [] }],
    [
      'every kind',
      `<p>${span('@', 'chatRole', 'r')}${span('@', 'everyone', 'everyone')}${span('/', 'client', 'c')}${span('/', 'case', 'k')}</p>`,
      { members: [], roles: ['r'], everyone: true, clients: ['c'], cases: ['k'] },
    ],
    ['a member type behind "/" is not a member mention', `<p>${span('/', 'member', '5')}</p>`, { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['a client behind "@" is not a client mention', `<p>${span('@', 'client', '5')}</p>`, { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['text that only looks like a mention counts for nothing', '<p>@everyone</p>', { members: [], roles: [], everyone: false, clients: [], cases: [] }],
  ])('%s', (_case, markup, expected) => {
    expect(extractMentions(markup)).toEqual(expected);
  });
});

describe('checklist extraction', () => {
  const item = (title: string, checked?: boolean) => `<li data-checklist-item="" data-checked="${checked ? 'true' : 'false'}"><label><input type="checkbox"><span></span></label><div><p>${title}</p></div></li>`;
  it.each([
    ['no checklist', '<p>hi</p>', []],
    [
      'items in document order with their ticked state',
      `<ul>${item('Draft', true)}${item('Send')}</ul><p>x</p><ul>${item('File')}</ul>`,
      [
        { title: 'Draft', is_completed: true, is_moved: false },
        { title: 'Send', is_completed: false, is_moved: false },
        { title: 'File', is_completed: false, is_moved: false },
      ],
    ],
    ['items without a title are dropped', `<ul>${item('   ')}${item('Keep')}</ul>`, [{ title: 'Keep', is_completed: false, is_moved: false }]],
  ])('%s', (_case, markup, expected) => {
    expect(extractChecklist(markup)).toEqual(expected);
  });
});
