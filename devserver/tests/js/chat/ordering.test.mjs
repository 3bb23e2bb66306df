// Reordering categories, chat roles and team groups: every row named must be one of the
// caller's workspace, and a request that fails part-way changes nothing.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';

let server;
let legal;
let business;

before(async () => {
  server = await startDevserver();
  [legal, business] = await Promise.all([
    signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' }),
    signIn(server.base, 'owner@demo.test', { workspaceType: 'business' }),
  ]);
});
after(async () => server?.stop());

const orderOf = async (session, path) => (await session.get(path)).json.data.map((row) => row.id);
const codeOf = (r) => r.json?.fields?.[0]?.code;

const lists = [
  { name: 'categories', list: '/v2/chat-labels', reorder: '/v2/chat-labels/bulk/', key: 'labels', notFound: 'ERB_0007' },
  { name: 'chat roles', list: '/v2/role-system-chats', reorder: '/v2/role-system-chats/order/', key: 'roles', notFound: 'ERCH_0009' },
  { name: 'team groups', list: '/v2/chats?is_group=true&type=team', reorder: '/v2/chats/order/', key: 'chats', notFound: 'ERB_0007' },
];

for (const { name, list, reorder, key, notFound } of lists) {
  describe(`reordering ${name}`, () => {
    it('takes the whole new order', async () => {
      const before = await orderOf(legal, list);
      assert.ok(before.length >= 2, `the demo has ${name} to move`);
      const reversed = [...before].reverse();
      const r = await legal.patch(reorder, { [key]: reversed.map((id, order) => ({ id, order })) });
      assert.equal(r.status, 200);
      assert.deepEqual(await orderOf(legal, list), reversed);
    });

    it("answers 404 for a row of another workspace and leaves both workspaces' order as it was", async () => {
      const mine = await orderOf(legal, list);
      const theirs = await orderOf(business, list);
      const moves = [...mine].reverse().map((id, order) => ({ id, order }));
      const r = await legal.patch(reorder, { [key]: [...moves, { id: theirs[0], order: 0 }] });
      assert.equal(r.status, 404);
      assert.equal(r.json.status, false);
      assert.equal(codeOf(r), notFound);
      assert.equal(r.json.fields[0].field, key);
      assert.deepEqual(await orderOf(legal, list), mine);
      assert.deepEqual(await orderOf(business, list), theirs);
    });

    const malformed = [
      ['no list', {}, 'ERV_0002'],
      ['a list that is text', { [key]: 'first,second' }, 'ERV_0002'],
      ['an item without an order', { [key]: [{ id: 1 }] }, 'ERV_0001'],
      ['a fractional order', { [key]: [{ id: 1, order: 1.5 }] }, 'ERV_0001'],
      ['an id that is not one', { [key]: [{ id: 'first', order: 0 }] }, 'ERV_0001'],
      ['an item that is not an object', { [key]: [7] }, 'ERV_0001'],
    ];
    for (const [what, body, code] of malformed) {
      it(`answers 422 ${code} for ${what}`, async () => {
        const r = await legal.patch(reorder, body);
        assert.equal(r.status, 422);
        assert.equal(codeOf(r), code);
      });
    }
  });
}
