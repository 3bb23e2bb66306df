// The participants panel: who is shown where, who may be removed, and what a change sends.
import { sameId, type Conversation, type Id } from '../model';
import { matchesName } from './groupForm';

export interface PanelEntry {
  id: string;
  name: string;
  online: boolean;
  isMe: boolean;
  /** Set when the member came in through another member (the platform's own marker). */
  parentId?: string;
}

export interface PanelGroups {
  online: PanelEntry[];
  offline: PanelEntry[];
}

type ParticipantWithParent = NonNullable<Conversation['participants']>[number] & {
  workspace_member?: { parent_workspace_member_id?: Id | null } | null;
};

/** Online (by presence entry memberId) and offline members matching the search, each by name. */
export function panelGroups(conversation: Conversation, me: Id | undefined, search: string, collator: Intl.Collator): PanelGroups {
  const online = new Set((conversation.online_participants ?? []).map((entry) => String(entry.memberId)));
  const entries: PanelEntry[] = [];
  for (const item of (conversation.participants ?? []) as ParticipantWithParent[]) {
    const member = item.workspace_member;
    if (member?.id === undefined || member.id === null) continue;
    const id = String(member.id);
    const name = member.user?.name ?? '';
    if (!matchesName(name, search)) continue;
    const parent = member.parent_workspace_member_id;
    entries.push({ id, name, online: online.has(id), isMe: sameId(id, me), parentId: parent === undefined || parent === null || parent === '' ? undefined : String(parent) });
  }
  entries.sort((a, b) => collator.compare(a.name, b.name));
  return { online: entries.filter((entry) => entry.online), offline: entries.filter((entry) => !entry.online) };
}

/** A manager removes anyone from a private group; from a public one only members brought in by another. */
export function canRemoveParticipant(isManager: boolean, isPrivateGroup: boolean, entry: Pick<PanelEntry, 'parentId'>): boolean {
  return isManager && (isPrivateGroup || entry.parentId !== undefined);
}

export const participantIds = (conversation: Conversation): string[] =>
  (conversation.participants ?? []).flatMap((item) => (item.workspace_member?.id === undefined || item.workspace_member.id === null ? [] : [String(item.workspace_member.id)]));

/** The current members followed by every newly picked one; unticking a current member removes nobody. */
export function addedParticipants(current: readonly string[], picked: readonly string[]): string[] {
  const out = [...current];
  for (const id of picked) if (!out.includes(id)) out.push(id);
  return out;
}

export const withoutParticipant = (current: readonly string[], id: string): string[] => current.filter((entry) => entry !== id);
