// What the server needs besides the markup itself: the mentions and checklist items it holds.

export type MentionType = 'member' | 'everyone' | 'chatRole' | 'client' | 'case';

export interface MentionLists {
  members: string[];
  roles: string[];
  everyone: boolean;
  clients: string[];
  cases: string[];
}

export interface ExtractedChecklistItem {
  title: string;
  is_completed: boolean;
  is_moved: false;
}

export const CHECKLIST_ATTRIBUTE = 'data-checklist-item';
export const CHECKED_ATTRIBUTE = 'data-checked';

function parse(markup: string): Document {
  return new DOMParser().parseFromString(`<body>${markup}</body>`, 'text/html');
}

/** Mention lists of the markup, in document order; a member mentioned twice is listed twice. */
export function extractMentions(markup: string): MentionLists {
  const lists: MentionLists = { members: [], roles: [], everyone: false, clients: [], cases: [] };
  if (!markup) return lists;
  for (const node of parse(markup).querySelectorAll('span[data-mention-type]')) {
    const trigger = node.getAttribute('data-mention-suggestion-char') ?? '@';
    const type = node.getAttribute('data-mention-type');
    const id = node.getAttribute('data-id') ?? '';
    if (trigger === '@') {
      if (type === 'member' && id) lists.members.push(id);
      else if (type === 'chatRole' && id) lists.roles.push(id);
      else if (type === 'everyone') lists.everyone = true;
    } else if (trigger === '/') {
      if (type === 'client' && id) lists.clients.push(id);
      else if (type === 'case' && id) lists.cases.push(id);
    }
  }
  return lists;
}

/** Checklist elements in document order; those without a title are dropped. */
export function extractChecklist(markup: string): ExtractedChecklistItem[] {
  if (!markup) return [];
  const items: ExtractedChecklistItem[] = [];
  for (const node of parse(markup).querySelectorAll(`[${CHECKLIST_ATTRIBUTE}]`)) {
    const title = (node.textContent ?? '').replace(/\s+/g, ' ').trim();
    if (!title) continue;
    items.push({ title, is_completed: node.getAttribute(CHECKED_ATTRIBUTE) === 'true', is_moved: false });
  }
  return items;
}
