// Connects the editor's "@" and "/" suggestion plugins to the menu the composer draws itself.
import type { Editor, Range } from '@tiptap/core';
import { PluginKey } from '@tiptap/pm/state';
import { exitSuggestion, type SuggestionOptions } from '@tiptap/suggestion';
import type { MentionAttributes } from '../editor/mentionNode';
import type { MentionItem } from './mentionItems';

export type MentionTrigger = '@' | '/';

export interface ActiveSuggestion {
  char: MentionTrigger;
  query: string;
  select: (item: MentionItem) => void;
}

export type MenuKeyHandler = (event: KeyboardEvent) => boolean;

/** Replaces the typed trigger and query by the mention and a space. */
export function insertMention(editor: Editor, range: Range, char: MentionTrigger, item: MentionItem): void {
  const attrs: MentionAttributes = { id: item.id, label: item.label, mentionSuggestionChar: char, mentionType: item.type, color: item.color ?? null };
  editor
    .chain()
    .focus()
    .insertContentAt(range, [
      { type: 'mention', attrs },
      { type: 'text', text: ' ' },
    ])
    .run();
}

export function createSuggestionBridge() {
  let active: ActiveSuggestion | null = null;
  let keyHandler: MenuKeyHandler | null = null;
  let visibleItems = 0;
  const listeners = new Set<() => void>();
  const publish = (next: ActiveSuggestion | null) => {
    active = next;
    if (!next) visibleItems = 0;
    listeners.forEach((listener) => listener());
  };

  const bridge = {
    get: () => active,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    setKeyHandler(handler: MenuKeyHandler | null) {
      keyHandler = handler;
    },
    setVisibleItems(count: number) {
      visibleItems = count;
    },
    /** A menu counts as open only while it shows items; a hidden menu leaves Enter to sending. */
    isMenuOpen: () => active !== null && visibleItems > 0,
    options(char: MentionTrigger, allow: () => boolean): Omit<SuggestionOptions, 'editor'> {
      const pluginKey = new PluginKey(char === '@' ? 'mention-members' : 'mention-records');
      return {
        char,
        pluginKey,
        allowSpaces: false,
        items: () => [],
        allow: () => allow(),
        command: ({ editor, range, props }) => insertMention(editor, range, char, props as MentionItem),
        render: () => ({
          onStart: (props) => publish({ char, query: props.query, select: (item) => props.command(item) }),
          onUpdate: (props) => publish({ char, query: props.query, select: (item) => props.command(item) }),
          onExit: () => publish(null),
          onKeyDown: ({ event, view }) => {
            if (!active || visibleItems === 0) return false;
            if (event.key === 'Escape') {
              exitSuggestion(view, pluginKey);
              publish(null);
              return true;
            }
            return keyHandler?.(event) ?? false;
          },
        }),
      };
    },
  };
  return bridge;
}

export type SuggestionBridge = ReturnType<typeof createSuggestionBridge>;
