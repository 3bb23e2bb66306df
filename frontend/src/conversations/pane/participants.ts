import { sameId, type Conversation, type Id } from '../model';

/** The other member of a private conversation: the first participant who is not me. */
export function otherParticipantId(conversation: Conversation, me: Id | undefined): string | undefined {
  const other = (conversation.participants ?? []).find((item) => item.workspace_member?.id !== undefined && !sameId(item.workspace_member.id, me));
  return other?.workspace_member?.id === undefined ? undefined : String(other.workspace_member.id);
}

export interface PanelMember {
  id: string;
  name: string;
  online: boolean;
  isMe: boolean;
}

/** Members for the details panel: online first, then by name; me marked. */
export function panelMembers(conversation: Conversation, me: Id | undefined, collator: Intl.Collator): PanelMember[] {
  const online = new Set((conversation.online_participants ?? []).map((entry) => String(entry.memberId)));
  return (conversation.participants ?? [])
    .filter((item) => item.workspace_member?.id !== undefined && item.workspace_member.id !== null)
    .map((item) => {
      const id = String(item.workspace_member!.id);
      return { id, name: item.workspace_member?.user?.name ?? '', online: online.has(id), isMe: sameId(id, me) };
    })
    .sort((a, b) => Number(b.online) - Number(a.online) || collator.compare(a.name, b.name));
}
