// The development stand-in for supervisors deciding leave requests, and a profile name
// reaching the member's name in the workspace.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';

let server;
before(async () => { server = await startDevserver(); });
after(() => server?.stop());

async function decide(id, body) {
  const response = await fetch(`${server.base}/__dev/leave-requests/${id}/decide`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { status: response.status, json: await response.json() };
}

describe('leave decisions through the dev hook', () => {
  it('refuses bad input with a code and leaves the request pending', async () => {
    const s = await signIn(server.base, 'abdullah@demo.test');
    const created = (await s.post('/v2/leave-requests', { reason: 'Exam' })).json.data;
    const cases = [
      [created.id, { status: 'maybe' }, 422, 'status'],
      [created.id, {}, 422, 'status'],
      [created.id, { status: 'approved', leaveDate: 'tomorrow' }, 422, 'leaveDate'],
      [created.id, { status: 'approved', approverMemberId: 999999 }, 422, 'approverMemberId'],
      [999999, { status: 'approved' }, 404, 'id'],
      ['abc', { status: 'approved' }, 404, 'id'],
    ];
    for (const [id, body, status, field] of cases) {
      const r = await decide(id, body);
      assert.equal(r.status, status, `${id} ${JSON.stringify(body)}`);
      assert.equal(r.json.fields[0].field, field);
    }
    assert.equal((await s.get('/v2/leave-requests')).json.data[0].status, 'pending');
  });

  it('approves from now by default, so the member can return; a decided request stays decided', async () => {
    const s = await signIn(server.base, 'layla@demo.test');
    const created = (await s.post('/v2/leave-requests', {})).json.data;
    const approved = await decide(created.id, { status: 'approved' });
    assert.equal(approved.status, 200);
    assert.equal(approved.json.data.status, 'approved');
    assert.ok(Date.parse(approved.json.data.leave_date) <= Date.now());
    assert.ok(approved.json.data.approved_by.name, 'the owner approved it');
    assert.equal((await decide(created.id, { status: 'rejected' })).json.fields[0].code, 'ERLR_0003');
    assert.equal((await s.patch(`/v2/leave-requests/${created.id}/return`, {})).status, 200);
  });

  it('a rejection keeps its reason and carries no dates', async () => {
    const s = await signIn(server.base, 'faisal@demo.test');
    const created = (await s.post('/v2/leave-requests', {})).json.data;
    const rejected = (await decide(created.id, { status: 'rejected', rejectionReason: 'Court week', leaveDate: '2026-01-01' })).json.data;
    assert.deepEqual([rejected.status, rejected.rejection_reason, rejected.leave_date, rejected.approved_by], ['rejected', 'Court week', null, null]);
  });
});

describe('profile name', () => {
  it('becomes the display name in the workspace', async () => {
    const s = await signIn(server.base, 'noura@demo.test');
    const profile = (await s.get('/v2/profile')).json.data;
    const saved = await s.patch('/v2/profile/', { ...profile, name: 'Noura Q.' });
    assert.equal(saved.status, 200);
    assert.equal((await s.get('/v2/profile/my-info')).json.data.display_name, 'Noura Q.');
  });
});
