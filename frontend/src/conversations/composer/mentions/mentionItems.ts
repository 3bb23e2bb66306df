// The sections of the mention menus for a typed query.
import { idText, type ChatMember, type ChatRole } from '../../model/types';
import type { MentionType } from '../markup/extract';

export const MENTION_SECTION_LIMIT = 5;

export interface MentionItem {
  type: MentionType;
  id: string;
  label: string;
  /** Role colour; roles only. */
  color?: string;
  /** "company" clients get a building icon. */
  clientType?: string;
}

export type MentionSectionTitle = 'MEMBERS' | 'CLIENTS' | 'CASES' | 'PROJECTS' | null;

export interface MentionSection {
  key: string;
  title: MentionSectionTitle;
  items: MentionItem[];
}

const squash = (text: string): string => text.replace(/\s+/g, '').toLowerCase();

/** A name matches when, with all white space removed, it contains the query (either case). */
export function matchesQuery(name: string, query: string): boolean {
  return squash(name).includes(squash(query));
}


/** "@": members, everyone, roles; empty sections are left out. */
export function atMentionSections(query: string, members: readonly ChatMember[], roles: readonly ChatRole[]): MentionSection[] {
  const memberItems = members
    .filter((member) => matchesQuery(member.name ?? '', query))
    .slice(0, MENTION_SECTION_LIMIT)
    .map<MentionItem>((member) => ({ type: 'member', id: idText(member.id), label: member.name ?? '' }));
  const everyone: MentionItem[] = matchesQuery('everyone', query) ? [{ type: 'everyone', id: 'everyone', label: 'everyone' }] : [];
  const roleItems = [...roles]
    .sort((a, b) => (a.order ?? 0) - (b.order ?? 0))
    .filter((role) => matchesQuery(role.name ?? '', query))
    .slice(0, MENTION_SECTION_LIMIT)
    .map<MentionItem>((role) => ({ type: 'chatRole', id: idText(role.id), label: role.name ?? '', ...(role.color ? { color: role.color } : {}) }));
  const sections: MentionSection[] = [
    { key: 'members', title: 'MEMBERS', items: memberItems },
    { key: 'everyone', title: null, items: everyone },
    { key: 'roles', title: null, items: roleItems },
  ];
  return sections.filter((section) => section.items.length > 0);
}

export interface DropdownEntry {
  id: string | number;
  name?: string;
  title?: string;
  type?: string;
}

/** "/": clients, then cases (called projects in business offices). */
export function slashMentionSections(clients: readonly DropdownEntry[], cases: readonly DropdownEntry[], legalOffice: boolean): MentionSection[] {
  const sections: MentionSection[] = [
    {
      key: 'clients',
      title: 'CLIENTS',
      items: clients.slice(0, MENTION_SECTION_LIMIT).map((client) => ({ type: 'client', id: idText(client.id), label: client.name ?? client.title ?? '', ...(client.type ? { clientType: client.type } : {}) })),
    },
    {
      key: 'cases',
      title: legalOffice ? 'CASES' : 'PROJECTS',
      items: cases.slice(0, MENTION_SECTION_LIMIT).map((entry) => ({ type: 'case', id: idText(entry.id), label: entry.name ?? entry.title ?? '' })),
    },
  ];
  return sections.filter((section) => section.items.length > 0);
}

export const flattenSections = (sections: readonly MentionSection[]): MentionItem[] => sections.flatMap((section) => section.items);
