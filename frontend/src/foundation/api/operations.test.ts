import axios from 'axios';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { toFlatFormData, toNestedFormData } from './formData';
import { createOperations, cursorStart, downloadFileName } from './operations';

// A real server that answers whatever envelope the test queued for the next request,
// and records the request it got.
let server: Server;
let reply: { status?: number; body: unknown } = { body: {} };
let last: { method?: string; url?: string; body?: string } = {};

beforeAll(async () => {
  server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      last = { method: request.method, url: request.url, body };
      response.writeHead(reply.status ?? 200, { 'content-type': 'application/json' });
      response.end(JSON.stringify(reply.body));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const ops = () => createOperations(axios.create({ baseURL: `http://127.0.0.1:${(server.address() as AddressInfo).port}` }));

describe('request operations', () => {
  it.each([
    ['getData', () => ops().getData('/x'), 'Failed to fetch data'],
    ['getItem', () => ops().getItem('/x', 3), 'Failed to fetch data'],
    ['getPage', () => ops().getPage('/x'), 'Failed to fetch clients'],
    ['getTablePage', () => ops().getTablePage('/x'), 'Failed to fetch clients'],
    ['putItem', () => ops().putItem('/x', 1, {}), 'Failed to edit'],
  ])('%s fails with its own text on a false envelope without message', async (_name, call, text) => {
    reply = { body: { status: false, data: null } };
    await expect(call()).rejects.toThrow(text);
  });

  it('prefers the envelope message', async () => {
    reply = { body: { status: false, message: 'Nope', data: null } };
    await expect(ops().getData('/x')).rejects.toThrow('Nope');
  });

  it.each([
    [{ next: 3, currentPage: 2, lastPage: 5 }, 3, true],
    [{ currentPage: 5, lastPage: 5 }, undefined, false],
    [undefined, undefined, false],
  ])('getPage with meta %o', async (meta, nextPage, hasNextPage) => {
    reply = { body: { status: true, data: [1], meta } };
    const page = await ops().getPage('/list', 2, { q: 'a' });
    expect(page).toMatchObject({ data: [1], nextPage, hasNextPage });
    expect(last.url).toBe('/list?page=2&q=a');
  });

  it('getTablePage sends perPage and the page of the params', async () => {
    reply = { body: { status: true, data: [], meta: { total: 0 } } };
    await ops().getTablePage('/t', { page: 4, search: 'z' });
    expect(last.url).toBe('/t?perPage=10&page=4&search=z');
  });

  it.each([
    [-1, { has_more: true }, '/m?direction=up', 'b'],
    ['a1', { has_more: false }, '/m?direction=up&messageId=a1', undefined],
  ])('getDirectionalPage from %s', async (messageId, meta, url, lastId) => {
    reply = { body: { status: false, data: [{ id: 'a' }, { id: 'b' }], meta } };
    const page = await ops().getDirectionalPage<{ id: string }>('/m', messageId, undefined, 'up');
    expect(last.url).toBe(url);
    expect(page.lastMessage?.id).toBe(lastId);
    expect(page.hasNextPage).toBe(meta.has_more);
  });

  it.each([
    [1, { pages: [{ data: [{ id: 'n', created_at: '2026-01-02' }, { id: 'o', created_at: '2026-01-01' }] }] }, '/c?from_message_id=o'],
    [1, undefined, '/c'],
    ['m7', undefined, '/c?messageId=m7'],
  ])('getMessageCursorPage %s', async (pageParam, cache, url) => {
    reply = { body: { status: true, data: [], meta: { has_more: true } } };
    const page = await ops().getMessageCursorPage('/c', pageParam, cache, ['chat_messages_', 1]);
    expect(last.url).toBe(url);
    expect(page.hasNextPage).toBe(true);
  });

  it.each([
    [false, '{"ids":[1]}'],
    [true, '{"ids":[1],"hardDelete":true}'],
  ])('deleteItem with hardDelete %s sends %s', async (hard, body) => {
    reply = { body: { status: true, message: 'Deleted' } };
    expect(await ops().deleteItem('/d', { ids: [1] }, hard)).toBe('Deleted');
    expect(last).toMatchObject({ method: 'DELETE', body });
  });

  it('patchItem goes to path/id unless told the path is whole', async () => {
    reply = { body: { status: true, data: 1 } };
    await ops().patchItem('/p', 9, {});
    expect(last.url).toBe('/p/9');
    await ops().patchItem('/p/x', 9, {}, true);
    expect(last.url).toBe('/p/x');
  });
});

describe('helpers', () => {
  it.each([
    [undefined, undefined],
    [{ pages: [{ data: [{ id: 1 }] }] }, 1],
    [{ pages: [{ data: [{ id: 1, created_at: '2026-05-01' }, { id: 2, created_at: '2026-04-01' }] }] }, 2],
    [{ pages: [{ data: [{ id: 1, created_at: '2026-03-01' }, { id: 2, created_at: '2026-04-01' }] }] }, 1],
  ])('cursor start of %o is %s', (cache, id) => {
    expect(cursorStart(cache)).toBe(id);
  });

  it.each([
    ['attachment; filename="report.xlsx"', 'report.xlsx'],
    ['attachment; filename=plain.csv', 'plain.csv'],
    [undefined, 'export-2026-12-15T10:00:00.000Z.xlsx'],
  ])('export name from %s', (header, name) => {
    expect(downloadFileName(header, new Date('2026-12-15T10:00:00Z'))).toBe(name);
  });

  it('encodes nested form data', () => {
    const form = toNestedFormData({ a: 1, b: null, list: ['x', 'y'], rows: [{ m: 1, n: null }], obj: { k: 'v' } });
    expect([...form.entries()]).toEqual([['a', '1'], ['list[]', 'x'], ['list[]', 'y'], ['rows[0][m]', '1'], ['obj[k]', 'v']]);
  });

  it('encodes flat form data', () => {
    const form = toFlatFormData({ a: true, list: [1, 2], obj: { k: 'v' }, gone: undefined });
    expect([...form.entries()]).toEqual([['a', 'true'], ['list', '1,2'], ['obj', '{"k":"v"}']]);
  });
});
