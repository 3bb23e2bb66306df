import { createServer, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../../test/translate';
import { createApiClient, type ApiClientDeps } from './apiClient';
import { createDeviceIdSource, randomUuid, type RandomSource } from './deviceId';
import { documentAfter440 } from './headers';

// A real HTTP server on a free port: /echo answers the headers it got, /status/N answers N,
// /slow answers after 300 ms.
let server: Server;
let base = '';
const seen: IncomingMessage[] = [];

beforeAll(async () => {
  server = createServer((request, response) => {
    seen.push(request);
    const status = /^\/status\/(\d+)/.exec(request.url ?? '');
    const send = (code: number, body: unknown) => {
      response.writeHead(code, { 'content-type': 'application/json' });
      response.end(JSON.stringify(body));
    };
    if (status) return send(Number(status[1]), { status: false, message: 'no', data: null });
    if (request.url?.startsWith('/slow')) return void setTimeout(() => send(200, { status: true, data: 'late' }), 300);
    send(200, { status: true, data: request.rawHeaders });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

function client(overrides: Partial<ApiClientDeps> = {}, storage = memoryStorage()) {
  const deps: ApiClientDeps = {
    baseURL: base,
    forwardedFor: '10.0.0.1',
    getDeviceId: async () => 'device-1',
    storage: () => storage,
    administrationHost: () => false,
    currentPath: () => '/auth/login',
    loadDocument: vi.fn(),
    reportFailure: vi.fn(),
    breadcrumb: vi.fn(),
    ...overrides,
  };
  return { api: createApiClient(deps), deps };
}

function ourHeaders(raw: string[]): [string, string][] {
  const pairs: [string, string][] = [];
  for (let index = 0; index < raw.length; index += 2) pairs.push([raw[index].toLowerCase(), raw[index + 1]]);
  return pairs.filter(([name]) => ['fingerprint', 'x-forwarded-for', 'x-workspace-id', 'x-platform'].includes(name));
}

describe('ApiClient headers', () => {
  it.each([
    ['no workspace stored', {}, false, [['fingerprint', 'device-1'], ['x-forwarded-for', '10.0.0.1'], ['x-platform', 'desktop']]],
    ['a stored workspace', { workspace: '{"id":"ws7","domain":"acme"}' }, false,
      [['fingerprint', 'device-1'], ['x-forwarded-for', '10.0.0.1'], ['x-workspace-id', 'ws7'], ['x-platform', 'desktop']]],
    ['a cleared workspace ("null")', { workspace: 'null' }, false, [['fingerprint', 'device-1'], ['x-forwarded-for', '10.0.0.1'], ['x-platform', 'desktop']]],
    ['an unparseable workspace', { workspace: '{oops' }, false, [['fingerprint', 'device-1'], ['x-forwarded-for', '10.0.0.1'], ['x-platform', 'desktop']]],
    ['the administration host', { workspace: '{"id":"ws7"}' }, true, [['fingerprint', 'device-1'], ['x-forwarded-for', '10.0.0.1'], ['x-platform', 'desktop']]],
  ])('with %s', async (_name, stored, admin, expected) => {
    const { api } = client({ administrationHost: () => admin }, memoryStorage(stored as Record<string, string>));
    const response = await api.get('/echo');
    expect(ourHeaders(response.data.data)).toEqual(expected);
  });

  it('sends the request without our headers when building them fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { api } = client({ getDeviceId: () => Promise.reject(new Error('boom')) });
    const response = await api.get('/echo');
    expect(ourHeaders(response.data.data)).toEqual([]);
    expect(error).toHaveBeenCalledWith('Failed to get auth config:', expect.any(Error));
    error.mockRestore();
  });
});

describe('ApiClient failures', () => {
  it.each([
    ['/w/acme/chat', false, '/auth/login'],
    ['/workspaces/select-account', false, '/auth/login'],
    ['/w', false, '/auth/login'],
    ['/w/acme/chat', true, '/'],
    ['/auth/login', false, undefined],
    ['/wizard', false, undefined],
  ])('440 on %s (admin host %s) loads %s', async (path, admin, target) => {
    const { api, deps } = client({ currentPath: () => path, administrationHost: () => admin });
    await expect(api.get('/status/440')).rejects.toMatchObject({ response: { status: 440 } });
    if (target) expect(deps.loadDocument).toHaveBeenCalledWith(target);
    else expect(deps.loadDocument).not.toHaveBeenCalled();
    expect(documentAfter440(path, admin)).toBe(target);
  });

  it('reports a failure with its duration and network status, then rejects with the same error', async () => {
    const { api, deps } = client();
    const failure = await api.get('/status/500').catch((error: unknown) => error);
    expect(deps.reportFailure).toHaveBeenCalledWith(failure, expect.objectContaining({ source: 'interceptor', durationMs: expect.any(Number) }));
  });

  it('aborts a JSON request at the time limit with the cancellation code', async () => {
    const { api } = client({ timeoutMs: 50 });
    await expect(api.get('/slow')).rejects.toMatchObject({ code: 'ERR_CANCELED' });
  });

  it.each([
    ['a multipart body', () => ({ method: 'post', url: '/slow', data: new FormData() })],
    ['a binary answer', () => ({ method: 'get', url: '/slow', responseType: 'arraybuffer' as const })],
    ['a caller signal', () => ({ method: 'get', url: '/slow', signal: new AbortController().signal })],
  ])('never aborts %s', async (_name, request) => {
    const { api } = client({ timeoutMs: 50 });
    await expect(api.request(request())).resolves.toMatchObject({ status: 200 });
  });
});

describe('DeviceId', () => {
  it('is created once even when many requests start together', async () => {
    const storage = memoryStorage();
    const setItem = vi.spyOn(storage, 'setItem');
    const getDeviceId = createDeviceIdSource(() => storage);
    const ids = await Promise.all(Array.from({ length: 20 }, () => getDeviceId()));
    expect(new Set(ids).size).toBe(1);
    expect(ids[0]).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(storage.map.get('tovrin_device_id')).toBe(ids[0]);
  });

  // Plain http on a LAN address has no randomUUID; the id must still be a version-4 UUID.
  const withoutRandomUuid: RandomSource = { getRandomValues: (array) => crypto.getRandomValues(array) };
  const fixedBytes = (fill: number): RandomSource => ({ getRandomValues: (array) => array.fill(fill) });
  it.each([
    ['random bytes', withoutRandomUuid, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/],
    ['all bits set', fixedBytes(0xff), /^ffffffff-ffff-4fff-bfff-ffffffffffff$/],
    ['no bits set', fixedBytes(0x00), /^00000000-0000-4000-8000-000000000000$/],
  ])('falls back to getRandomValues without randomUUID (%s)', (_name, source, shape) => {
    expect(randomUuid(source)).toMatch(shape);
  });

  it('stores a fallback id like any other and reuses it', async () => {
    const storage = memoryStorage();
    const getDeviceId = createDeviceIdSource(() => storage, () => randomUuid(withoutRandomUuid));
    const id = await getDeviceId();
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(storage.map.get('tovrin_device_id')).toBe(id);
    expect(randomUuid(withoutRandomUuid)).not.toBe(id);
  });

  it('keeps the stored id across page loads', async () => {
    const storage = memoryStorage({ tovrin_device_id: 'kept-id' });
    expect(await createDeviceIdSource(() => storage)()).toBe('kept-id');
  });

  it('uses a fresh unsaved id when storage fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = { getItem: () => { throw new Error('denied'); }, setItem: vi.fn(), removeItem: vi.fn() };
    const getDeviceId = createDeviceIdSource(() => broken);
    const first = await getDeviceId();
    expect(first).toMatch(/^[0-9a-f-]{36}$/);
    expect(await getDeviceId()).toBe(first);
    expect(broken.setItem).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith('Error getting device ID:', expect.any(Error));
    error.mockRestore();
  });
});
