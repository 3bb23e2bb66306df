// Mentions as the rest of the system reads them: a span carrying trigger, type, name, id and colour.
import Mention from '@tiptap/extension-mention';
import type { MentionType } from '../markup/extract';

export interface MentionAttributes {
  id: string;
  label: string;
  mentionSuggestionChar: '@' | '/';
  mentionType: MentionType;
  color: string | null;
}

// Only a plain colour may reach the style attribute.
const SAFE_COLOR = /^(#[0-9a-f]{3,8}|rgba?\([\d\s.,%]+\)|hsla?\([\d\s.,%deg]+\)|[a-z]{3,20})$/i;
export const safeColor = (value: unknown): string | null => (typeof value === 'string' && SAFE_COLOR.test(value.trim()) ? value.trim() : null);

export function mentionElementAttributes(attrs: Partial<MentionAttributes>): Record<string, string> {
  const color = safeColor(attrs.color);
  return {
    class: 'mention custom-mention',
    'data-mention-suggestion-char': attrs.mentionSuggestionChar ?? '@',
    'data-mention-type': attrs.mentionType ?? 'member',
    'data-label': attrs.label ?? '',
    'data-id': attrs.id ?? '',
    ...(color ? { 'data-color': color, style: `--chat-role-color: ${color}` } : {}),
  };
}

export const MentionNode = Mention.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      mentionType: {
        default: 'member',
        parseHTML: (element: HTMLElement) => element.getAttribute('data-mention-type') ?? 'member',
        renderHTML: () => ({}),
      },
      color: {
        default: null,
        parseHTML: (element: HTMLElement) => safeColor(element.getAttribute('data-color')),
        renderHTML: () => ({}),
      },
    };
  },
  parseHTML() {
    return [{ tag: 'span[data-mention-type]' }, { tag: 'span[data-type="mention"]' }];
  },
  renderHTML({ node }) {
    const attrs = node.attrs as Partial<MentionAttributes>;
    return ['span', mentionElementAttributes(attrs), `${attrs.mentionSuggestionChar ?? '@'}${attrs.label ?? ''}`];
  },
  renderText({ node }) {
    const attrs = node.attrs as Partial<MentionAttributes>;
    return `${attrs.mentionSuggestionChar ?? '@'}${attrs.label ?? ''}`;
  },
});
