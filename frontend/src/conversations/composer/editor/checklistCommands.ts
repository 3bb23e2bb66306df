// Editing steps of checklist mode, done on the document directly so each is one undo step.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';

/**
 * Turns the top-level paragraph at the caret into an unticked checklist item with the same text and
 * opens an empty paragraph after it. Does nothing in an empty paragraph.
 */
export function paragraphToChecklistItem(editor: Editor): boolean {
  const { state } = editor;
  const { schema } = state;
  const { $from } = state.selection;
  const paragraph = $from.parent;
  if ($from.depth !== 1 || paragraph.type !== schema.nodes.paragraph || paragraph.textContent.trim() === '') return false;
  if (!schema.nodes.taskList || !schema.nodes.taskItem) return false;
  const start = $from.before(1);
  const end = $from.after(1);
  const list = schema.nodes.taskList.create(null, schema.nodes.taskItem.create({ checked: false }, paragraph));
  const tr = state.tr.replaceWith(start, end, [list, schema.nodes.paragraph.create()]);
  let emptyAt = start + list.nodeSize;
  // Consecutive items form one list.
  const before = tr.doc.resolve(start).nodeBefore;
  if (before?.type === schema.nodes.taskList) {
    tr.join(start);
    emptyAt = tr.mapping.slice(tr.steps.length - 1).map(emptyAt);
  }
  tr.setSelection(TextSelection.create(tr.doc, emptyAt + 1)).scrollIntoView();
  editor.view.dispatch(tr);
  return true;
}

/** Inside a checklist item: the caret goes to the next block, a new empty paragraph when there is none. */
export function leaveChecklistItem(editor: Editor): boolean {
  const { state } = editor;
  const { schema } = state;
  const { $from } = state.selection;
  let itemDepth = -1;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    if ($from.node(depth).type === schema.nodes.taskItem) {
      itemDepth = depth;
      break;
    }
  }
  if (itemDepth < 0) return false;
  const afterItem = $from.after(itemDepth);
  const list = $from.node(itemDepth - 1);
  const isLastItem = $from.index(itemDepth - 1) === list.childCount - 1;
  const tr = state.tr;
  if (!isLastItem) {
    tr.setSelection(TextSelection.near(tr.doc.resolve(afterItem + 1)));
  } else {
    const afterList = $from.after(itemDepth - 1);
    const next = tr.doc.resolve(afterList).nodeAfter;
    if (next) {
      tr.setSelection(TextSelection.near(tr.doc.resolve(afterList + 1)));
    } else {
      tr.insert(afterList, schema.nodes.paragraph.create());
      tr.setSelection(TextSelection.create(tr.doc, afterList + 1));
    }
  }
  editor.view.dispatch(tr.scrollIntoView());
  return true;
}

export const isInChecklistItem = (editor: Editor): boolean => editor.isActive('taskItem');
export const isEmptyParagraph = (editor: Editor): boolean => {
  const { $from } = editor.state.selection;
  return $from.parent.type.name === 'paragraph' && $from.parent.content.size === 0;
};
