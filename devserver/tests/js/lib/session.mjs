// Domain helpers: sign a demo account in through the real flow (password, then
// the e-mailed device code read from the dev outbox) and call the API with its cookie.
import { randomUUID } from 'node:crypto';

export const DEMO_PASSWORD = 'Demo#2026pass';
export const COOKIE_NAME = 'kelvora_sid';

export class ApiSession {
  constructor(base, { fingerprint = randomUUID(), workspaceId } = {}) {
    this.base = base;
    this.fingerprint = fingerprint;
    this.workspaceId = workspaceId;
    this.cookie = '';
  }

  async request(method, path, body, headers = {}) {
    const h = { fingerprint: this.fingerprint, 'x-platform': 'desktop', ...headers };
    if (this.cookie) h.cookie = this.cookie;
    if (this.workspaceId && !('x-workspace-id' in headers)) h['x-workspace-id'] = String(this.workspaceId);
    let payload;
    if (body !== undefined) {
      payload = typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body);
      h['content-type'] ??= 'application/json';
    }
    const res = await fetch(this.base + path, { method, headers: h, body: payload });
    const setCookie = res.headers.getSetCookie?.() ?? [];
    for (const c of setCookie) {
      const [pair] = c.split(';');
      if (pair.startsWith(`${COOKIE_NAME}=`)) this.cookie = pair.endsWith('=') ? '' : pair;
    }
    const text = await res.text();
    let json = null;
    try { json = JSON.parse(text); } catch { /* not JSON */ }
    return { status: res.status, json, text, headers: res.headers };
  }

  get(path, headers) { return this.request('GET', path, undefined, headers); }
  post(path, body, headers) { return this.request('POST', path, body, headers); }
  patch(path, body, headers) { return this.request('PATCH', path, body, headers); }
  delete(path, body, headers) { return this.request('DELETE', path, body, headers); }
}

export async function latestMail(base, email) {
  const res = await fetch(`${base}/__dev/outbox?email=${encodeURIComponent(email)}`);
  const json = await res.json();
  return json.data[0];
}

// Signs in (answering the device check when asked) and picks the workspace by
// type ("legal" or "business") or the first one.
export async function signIn(base, email, { password = DEMO_PASSWORD, workspaceType, fingerprint } = {}) {
  const s = new ApiSession(base, { fingerprint });
  const r = await s.post('/v2/authentication/signin', { email, password, turnstile_token: 'dev' });
  if (r.status !== 200) throw new Error(`signin ${r.status}: ${r.text}`);
  if (!r.json.data.isDeviceVerified || !r.json.data.isEmailAddressVerified) {
    const mail = await latestMail(base, email);
    const v = await s.post('/v2/authentication/verify-verification-token', {
      verificationToken: r.json.data.verificationToken, code: mail.code,
    });
    if (v.status !== 200) throw new Error(`verify ${v.status}: ${v.text}`);
  }
  const list = await s.get('/v2/authentication/workspaces-list');
  const ws = list.json.data.find((w) => !workspaceType || w.type === workspaceType);
  s.workspaceId = ws.id;
  s.workspace = ws;
  return s;
}
