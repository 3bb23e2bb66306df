// The editor's schema and behaviour: inline styles, links, mentions, line breaks, and checklist items
// where allowed. Headings, lists, quotes and code blocks are left out: a chat line does not take them.
import type { AnyExtension } from '@tiptap/core';
import { Placeholder } from '@tiptap/extensions';
import StarterKit from '@tiptap/starter-kit';
import type { SuggestionOptions } from '@tiptap/suggestion';
import { ChecklistItem, ChecklistList } from './checklistItem';
import { ComposerKeys, type ComposerKeyHandlers } from './composerKeys';
import { MentionNode } from './mentionNode';

export interface ExtensionOptions {
  placeholder: () => string;
  suggestions: Omit<SuggestionOptions, 'editor'>[];
  checklist: boolean;
  handlers: ComposerKeyHandlers | null;
}

export function composerExtensions(options: ExtensionOptions): AnyExtension[] {
  return [
    StarterKit.configure({
      heading: false,
      codeBlock: false,
      blockquote: false,
      horizontalRule: false,
      bulletList: false,
      orderedList: false,
      listItem: false,
      listKeymap: false,
      trailingNode: false,
      link: { openOnClick: false, autolink: true, linkOnPaste: false, HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer nofollow' } },
    }),
    Placeholder.configure({ placeholder: options.placeholder }),
    MentionNode.configure({ deleteTriggerWithBackspace: true, suggestions: options.suggestions }),
    ...(options.checklist ? [ChecklistList, ChecklistItem] : []),
    ComposerKeys.configure({ handlers: options.handlers }),
  ];
}
