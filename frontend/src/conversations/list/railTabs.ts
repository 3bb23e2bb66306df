// The tabs of the section rail and what each shows, decided from the session alone.
import type { ConversationKind, UnreadCounters } from '../model/types';

export type RailTabId = 'chat' | 'groups' | 'cases' | 'create-group' | 'profile' | 'logout';

export interface RailTab {
  id: RailTabId;
  labelKey: string;
  /** unread badge; shown only above zero */
  badge: number;
  /** for mark all read by kind */
  kind?: ConversationKind;
  /** sits at the foot of the rail */
  bottom: boolean;
}

export interface RailSubject extends UnreadCounters {
  workspace_type?: string;
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

export function railTabs(session: RailSubject | undefined, canCreateGroup: boolean): RailTab[] {
  const unread = session?.unread_chats ?? {};
  const tabs: RailTab[] = [
    { id: 'chat', labelKey: 'Chat.Chats', badge: count(unread.unread_private_chats), kind: 'private', bottom: false },
    { id: 'groups', labelKey: 'Chat.Groups', badge: count(unread.unread_group_chats), kind: 'group', bottom: false },
    {
      id: 'cases',
      labelKey: session?.workspace_type === 'legal' ? 'Chat.Cases' : 'Chat.Projects',
      badge: count(unread.unread_group_cases),
      kind: 'case',
      bottom: false,
    },
  ];
  if (canCreateGroup) tabs.push({ id: 'create-group', labelKey: 'Chat.groupForm.title', badge: 0, bottom: false });
  tabs.push({ id: 'profile', labelKey: 'userDropDown.My Profile', badge: 0, bottom: true });
  tabs.push({ id: 'logout', labelKey: 'userDropDown.Account', badge: 0, bottom: true });
  return tabs;
}

/** The section a ChatType shows: a thread shows its parent's section. */
export function sectionOf(chatType: string | undefined): 'chat' | 'groups' | 'cases' | 'sms' | 'channels' {
  switch (chatType) {
    case 'groups':
    case 'group-threads':
      return 'groups';
    case 'cases':
    case 'cases-threads':
      return 'cases';
    case 'sms':
      return 'sms';
    case 'channels':
    case 'channels-conversation':
      return 'channels';
    default:
      return 'chat';
  }
}

/** The tab carrying the active marker: the one equal to the current ChatType; none while a thread or channel conversation is shown. */
export function activeTabOf(currentChatContent: string | undefined): RailTabId | undefined {
  return currentChatContent === 'chat' || currentChatContent === 'groups' || currentChatContent === 'cases' ? currentChatContent : undefined;
}

/** The badge text: large counts are capped so the badge keeps its size. */
export function badgeText(value: number): string {
  return value > 99 ? '99+' : String(value);
}
