// Change notices of the office-management modules, and the pinned task workflow.
import type { QueryClient } from '@tanstack/react-query';
import { sameId, sessionKey } from '../model';
import { QueryKeys } from '../../foundation/query/queryKeys';
import type { SessionEntry } from '../../session/session';
import { payloadOf, quietly, safely, type Handler, type ListenerSet } from '../../realtime/listenerSets';
import type { ServerEvent } from '../../realtime/inbound';
import type { ListenerContext } from './context';

export type MutationAction = 'create' | 'update' | 'delete' | 'restore';

const keysOf = (group: Record<string, string>) => Object.values(group);

/** The key roots each module event refreshes. */
export const MUTATION_ROOTS = {
  'case-mutation': keysOf(QueryKeys.cases),
  'task-mutation': [...keysOf(QueryKeys.tasks), QueryKeys.ActiveTasks.query],
  'client-mutation': keysOf(QueryKeys.clients),
  'team-mutation': [QueryKeys.team.query, QueryKeys.team.dropdown],
  'calendar-session-mutation': [...keysOf(QueryKeys.events), ...keysOf(QueryKeys.calendars)],
  'leave-request-mutation': [...keysOf(QueryKeys.leaveRequests), QueryKeys.memberLeaveRequests.query, QueryKeys.team.query],
  'workflow-mutation': keysOf(QueryKeys.workflows),
} satisfies Partial<Record<ServerEvent, readonly string[]>>;

export const OK_ACK = { ok: true } as const;

function refetchRoots(client: QueryClient, roots: readonly string[]): void {
  for (const root of new Set(roots)) quietly(root, () => client.invalidateQueries({ queryKey: [root] }));
}

/** Acknowledges first, so a failing refetch can never leave the server waiting. */
function mutationHandler(ctx: ListenerContext, roots: readonly string[]): Handler {
  return (...args) => {
    const ack = args.find((arg): arg is (answer: unknown) => void => typeof arg === 'function');
    safely('acknowledge', () => ack?.(OK_ACK));
    refetchRoots(ctx.client, roots);
  };
}

interface PinnedWorkflow {
  id?: unknown;
  name?: unknown;
  adopted_status_template_id?: unknown;
  is_default?: unknown;
}

/** The member's own pin of another workflow becomes the session's workflow. */
export function applyPinnedWorkflow(entry: SessionEntry | undefined, payload: Record<string, unknown>): SessionEntry | undefined {
  const session = entry?.data;
  if (!entry || !session) return entry;
  if (!sameId(payload.userId, session.id) || !sameId(payload.workspaceId, session.workspace_id)) return entry;
  const current = payloadOf(session.workflow);
  if (sameId(current.id, payload.id)) return entry;
  const workflow: PinnedWorkflow = { id: payload.id, name: payload.name, adopted_status_template_id: payload.adopted_status_template_id, is_default: payload.is_default };
  return { ...entry, data: { ...session, workflow } };
}

export function mutationListeners(ctx: ListenerContext): ListenerSet {
  const set: Partial<Record<ServerEvent, Handler>> = {};
  for (const [event, roots] of Object.entries(MUTATION_ROOTS)) set[event as keyof typeof MUTATION_ROOTS] = mutationHandler(ctx, roots);
  set['pin-workflow'] = (raw) => {
    const payload = payloadOf(raw);
    safely('pinned workflow', () => ctx.client.setQueryData<SessionEntry>(sessionKey(), (entry) => applyPinnedWorkflow(entry, payload)));
  };
  return set;
}
