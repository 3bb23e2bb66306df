// Checklist items of task threads; the markers are what checklist extraction looks for.
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { CHECKLIST_ATTRIBUTE } from '../markup/extract';

export const ChecklistList = TaskList.configure({ HTMLAttributes: { class: 'composer-checklist' } });

export const ChecklistItem = TaskItem.extend({
  parseHTML() {
    return [{ tag: `li[${CHECKLIST_ATTRIBUTE}]`, priority: 52, contentElement: (element: HTMLElement) => element.querySelector('div') ?? element }, ...(this.parent?.() ?? [])];
  },
}).configure({ nested: false, HTMLAttributes: { [CHECKLIST_ATTRIBUTE]: '' } });
