// @vitest-environment jsdom
import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { extractChecklist, extractMentions } from '../markup/extract';
import { paragraphToChecklistItem, leaveChecklistItem } from './checklistCommands';
import { hashStartsChecklist } from './composerKeys';
import { composerExtensions } from './extensions';

let editor: Editor | null = null;
function makeEditor(content: string, checklist = true): Editor {
  editor = new Editor({ element: document.createElement('div'), content, extensions: composerExtensions({ placeholder: () => '', suggestions: [], checklist, handlers: null }) });
  return editor;
}
afterEach(() => editor?.destroy());

const caretAtEndOf = (ed: Editor, text: string) => {
  let at = -1;
  ed.state.doc.descendants((node, pos) => {
    if (node.isText && node.text === text) at = pos + node.nodeSize;
  });
  ed.commands.setTextSelection(at);
};

describe('the exported markup', () => {
  it.each([
    ['a member', { id: '12', label: 'Sara Ali', mentionSuggestionChar: '@', mentionType: 'member', color: null }, ' data-mention-suggestion-char="@" data-mention-type="member" data-label="Sara Ali" data-id="12">@Sara Ali</span>'],
    ['a role with its colour', { id: 'r1', label: 'Partners', mentionSuggestionChar: '@', mentionType: 'chatRole', color: '#e11d48' }, ' data-color="#e11d48" style="--chat-role-color: #e11d48;">@Partners</span>'],
    ['a role whose colour is not a colour', { id: 'r2', label: 'X', mentionSuggestionChar: '@', mentionType: 'chatRole', color: 'red;background:url(x)' }, ' data-id="r2">@X</span>'],
    ['a case', { id: 'k9', label: 'Estate', mentionSuggestionChar: '/', mentionType: 'case', color: null }, ' data-mention-type="case" data-label="Estate" data-id="k9">/Estate</span>'],
  ])('%s mention is a span the rest of the system reads', (_case, attrs, tail) => {
    const ed = makeEditor('<p>hi </p>', false);
    ed.commands.insertContentAt(ed.state.doc.content.size - 1, { type: 'mention', attrs });
    const html = ed.getHTML();
    expect(html).toContain('<span class="mention custom-mention"');
    expect(html).toContain(tail);
  });

  it('mentions and checklist items survive a round trip through markup', () => {
    const source =
      '<p><span class="mention custom-mention" data-mention-suggestion-char="@" data-mention-type="member" data-label="Omar" data-id="3">@Omar</span> and <span class="mention custom-mention" data-mention-suggestion-char="/" data-mention-type="client" data-label="Acme" data-id="c1">/Acme</span></p>' +
      '<ul><li data-checklist-item="" data-checked="true"><div><p>Call</p></div></li></ul>';
    const html = makeEditor(source).getHTML();
    expect(extractMentions(html)).toMatchObject({ members: ['3'], clients: ['c1'] });
    expect(extractChecklist(html)).toEqual([{ title: 'Call', is_completed: true, is_moved: false }]);
  });
});

describe('checklist mode', () => {
  it('turns a paragraph with text into an item, joins it to the item before and opens an empty line', () => {
    const ed = makeEditor('<ul data-type="taskList"><li data-checklist-item="" data-checked="false"><div><p>One</p></div></li></ul><p>Two</p>');
    caretAtEndOf(ed, 'Two');
    expect(paragraphToChecklistItem(ed)).toBe(true);
    expect(extractChecklist(ed.getHTML()).map((item) => item.title)).toEqual(['One', 'Two']);
    expect(ed.getHTML().match(/<ul/g)).toHaveLength(1);
    expect(ed.state.selection.$from.parent.type.name).toBe('paragraph');
    expect(ed.state.selection.$from.parent.content.size).toBe(0);
  });

  it('does nothing in an empty paragraph', () => {
    const ed = makeEditor('<p></p>');
    expect(paragraphToChecklistItem(ed)).toBe(false);
    expect(extractChecklist(ed.getHTML())).toEqual([]);
  });

  it.each([
    ['the last item gets a new empty paragraph after the list', '<ul data-type="taskList"><li data-checklist-item=""><div><p>A</p></div></li></ul>', 'A', 2],
    ['an item with one after it moves to that one', '<ul data-type="taskList"><li data-checklist-item=""><div><p>A</p></div></li><li data-checklist-item=""><div><p>B</p></div></li></ul>', 'A', 1],
  ])('Shift+Enter in an item: %s', (_case, content, text, blocks) => {
    const ed = makeEditor(content);
    caretAtEndOf(ed, text);
    expect(leaveChecklistItem(ed)).toBe(true);
    expect(ed.state.doc.childCount).toBe(blocks);
    expect(ed.state.selection.$from.parent.textContent).not.toBe(text);
  });
});

describe('keys', () => {
  function keyed(content: string, state: { menu?: boolean; allowed?: boolean; mode?: boolean } = {}) {
    const calls = { sent: 0, mode: state.mode ?? false };
    const handlers = {
      menuOpen: () => state.menu ?? false,
      checklistAllowed: () => state.allowed ?? true,
      checklistMode: () => calls.mode,
      setChecklistMode: (on: boolean) => void (calls.mode = on),
      send: () => void (calls.sent += 1),
    };
    editor = new Editor({ element: document.createElement('div'), content, extensions: composerExtensions({ placeholder: () => '', suggestions: [], checklist: true, handlers }) });
    const press = (key: string, shiftKey = false) => {
      const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true });
      return editor!.view.someProp('handleKeyDown', (handle) => handle(editor!.view, event)) ?? false;
    };
    return { ed: editor, calls, press, handlers };
  }

  it.each([
    ['Enter sends', {}, 'Enter', false, 1, 0],
    ['Enter leaves an open mention menu to choose', { menu: true }, 'Enter', false, 0, 0],
    ['Shift+Enter breaks the line without sending', {}, 'Enter', true, 0, 0],
    ['Enter in checklist mode makes the line an item, then sends', { mode: true }, 'Enter', false, 1, 1],
    ['Shift+Enter in checklist mode makes the line an item', { mode: true }, 'Enter', true, 0, 1],
  ])('%s', (_case, state, key, shift, sent, items) => {
    const { ed, calls, press } = keyed('<p>Call the client</p>', state);
    caretAtEndOf(ed, 'Call the client');
    press(key, shift);
    expect(calls.sent).toBe(sent);
    expect(extractChecklist(ed.getHTML())).toHaveLength(items);
    if (shift && !('mode' in state)) expect(ed.getHTML()).toContain('<br>');
  });

  it('Escape ends checklist mode, and is left alone otherwise', () => {
    const { calls, press } = keyed('<p></p>', { mode: true });
    expect(press('Escape')).toBe(true);
    expect(calls.mode).toBe(false);
    expect(press('Escape')).toBe(false);
  });

  it.each([
    ['"#" in an empty line starts checklist mode', '<p></p>', true, true],
    ['"#" after text is just a character', '<p>issue </p>', true, false],
    ['"#" where checklists are not allowed is just a character', '<p></p>', false, false],
  ])('%s', (_case, content, allowed, starts) => {
    const { ed, calls, handlers } = keyed(content, { allowed });
    ed.commands.focus('end');
    expect(hashStartsChecklist('#', handlers, ed)).toBe(starts);
    expect(calls.mode).toBe(starts);
  });
});
