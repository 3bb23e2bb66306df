// Helpers for the thread and task suites: find seeded threads and send thread messages.
import { emitAck } from './chat.mjs';

export async function threadByName(session, parentId, name) {
  for (let page = 1; ; page += 1) {
    const r = await session.get(`/v2/threads?chat_id=${parentId}&page=${page}`);
    const hit = r.json.data.find((t) => t.name === name);
    if (hit || !r.json.meta.next) return hit;
  }
}

export const activeNames = async (session, parentId) =>
  (await session.get(`/v2/threads/active?chat_id=${parentId}`)).json.data.map((t) => t.name);

let counter = 0;
export function sendInThread(socket, threadId, content, extra = {}) {
  counter += 1;
  return emitAck(socket, 'thread:message:send', {
    threadId, content, attachmentsIds: [], tempMessageId: `temp_${Date.now()}_t${counter}`,
    mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, client_id: null, case_id: null,
    checklist: [], ...extra,
  });
}

export const memberId = async (session) => String((await session.get('/v2/profile/my-info')).json.data.member_id);
