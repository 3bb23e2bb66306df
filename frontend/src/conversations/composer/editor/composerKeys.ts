// The composer's own keys. They run before the editor's defaults and give way to an open mention menu.
import { Extension } from '@tiptap/core';
import type {} from '@tiptap/starter-kit';
import { isEmptyParagraph, isInChecklistItem, leaveChecklistItem, paragraphToChecklistItem } from './checklistCommands';

export interface ComposerKeyHandlers {
  /** True while a mention menu with items is shown: it takes Enter, arrows and Escape. */
  menuOpen: () => boolean;
  checklistAllowed: () => boolean;
  checklistMode: () => boolean;
  setChecklistMode: (on: boolean) => void;
  send: () => void;
}

export const ComposerKeys = Extension.create<{ handlers: ComposerKeyHandlers | null }>({
  name: 'composerKeys',
  priority: 1000,
  addOptions() {
    return { handlers: null };
  },
  addKeyboardShortcuts() {
    const handlers = () => this.options.handlers;
    return {
      Enter: ({ editor }) => {
        const h = handlers();
        if (!h || h.menuOpen()) return false;
        if (h.checklistMode()) paragraphToChecklistItem(editor);
        h.send();
        return true;
      },
      'Shift-Enter': ({ editor }) => {
        const h = handlers();
        if (!h || h.menuOpen()) return false;
        if (isInChecklistItem(editor)) return leaveChecklistItem(editor);
        if (h.checklistMode()) {
          paragraphToChecklistItem(editor);
          return true;
        }
        return editor.chain().setHardBreak().scrollIntoView().run();
      },
      Escape: () => {
        const h = handlers();
        if (!h || h.menuOpen() || !h.checklistMode()) return false;
        h.setChecklistMode(false);
        return true;
      },
    };
  },
});

/** "#" typed into an empty paragraph turns checklist mode on instead of being inserted. */
export function hashStartsChecklist(text: string, handlers: ComposerKeyHandlers, editor: Parameters<typeof isEmptyParagraph>[0]): boolean {
  if (text !== '#' || !handlers.checklistAllowed() || handlers.checklistMode() || !isEmptyParagraph(editor)) return false;
  handlers.setChecklistMode(true);
  return true;
}
