// What every row of one timeline shares: the member directory and the pane's hooks for actions.
import { createContext, useContext, useMemo, type MouseEvent, type ReactNode } from 'react';
import { useTeamLookupQuery } from '../model/lookups';
import type { ChatMember, ChatMessage } from '../model/types';

export interface MessageRowEnvironment {
  /** False only for the built-in default, when no timeline wrapped its rows in a provider. */
  provided?: boolean;
  /** Members by id, roles sorted, for name colours and private conversations. */
  members: ReadonlyMap<string, ChatMember>;
  /** Double click on a message (not while text is selected). */
  onReply?: (message: ChatMessage) => void;
  /** Right click: the action menu at the pointer. */
  onContextMenu?: (message: ChatMessage, event: MouseEvent) => void;
  /** The hover toolbar, drawn only while the pointer is over the message. */
  renderHoverActions?: (message: ChatMessage) => ReactNode;
  /** The checklist of a task-thread message. */
  renderChecklist?: (message: ChatMessage) => ReactNode;
  /** The read mark of the member's own message, drawn beside its time. */
  renderReadMark?: (message: ChatMessage) => ReactNode;
  /** The body of a message: `content` as drawn, or what replaces it (the editor while editing). */
  renderContent?: (message: ChatMessage, content: ReactNode) => ReactNode;
  /** A reaction chip or the picker toggled the member's reaction; without it the row toggles by itself. */
  onToggleReaction?: (message: ChatMessage, react: string) => void;
}

const EMPTY_MEMBERS: ReadonlyMap<string, ChatMember> = new Map();
const RowEnvironment = createContext<MessageRowEnvironment>({ members: EMPTY_MEMBERS, provided: false });

export const useRowEnvironment = () => useContext(RowEnvironment);

export type MessageRowProviderProps = Omit<MessageRowEnvironment, 'members' | 'provided'> & { children: ReactNode };

/**
 * Wrap a timeline in this once. Keep the callbacks stable (useCallback): a new value here
 * redraws every row.
 */
export function MessageRowProvider({ children, onReply, onContextMenu, renderHoverActions, renderChecklist, renderReadMark, renderContent, onToggleReaction }: MessageRowProviderProps) {
  const lookup = useTeamLookupQuery();
  const members = lookup.data ?? EMPTY_MEMBERS;
  const value = useMemo(
    () => ({ provided: true, members, onReply, onContextMenu, renderHoverActions, renderChecklist, renderReadMark, renderContent, onToggleReaction }),
    [members, onReply, onContextMenu, renderHoverActions, renderChecklist, renderReadMark, renderContent, onToggleReaction],
  );
  return <RowEnvironment.Provider value={value}>{children}</RowEnvironment.Provider>;
}

/** For pages and tests that supply their own directory. */
export const MessageRowEnvironmentContext = RowEnvironment;
