import { AxiosError, AxiosHeaders } from 'axios';
import { describe, expect, it } from 'vitest';
import { translator } from '../../test/translate';
import { breadcrumbOf, errorKind, isFilteredOut, normaliseRoute, reportLevel, shapeApiReport } from './classify';
import { ErrorCode, ErrorCodeList, groupOfCode } from './errorCodes';
import { errorTextWith } from './errorText';
import { fieldErrorMappingWith, type MappableForm } from './fieldErrorMapping';

const en = translator('en');
const ar = translator('ar');

function httpError(status: number, body: unknown, url = '/chats/123/messages', method = 'get') {
  const config = { url, method, baseURL: 'http://api.test/v2', headers: new AxiosHeaders() };
  return new AxiosError('Request failed', 'ERR_BAD_REQUEST', config, undefined, { status, statusText: 'Bad', data: body, headers: {}, config });
}

function form(values: Record<string, unknown>): MappableForm & { errors: Record<string, string> } {
  const errors: Record<string, string> = {};
  return { errors, getValues: () => values, setError: (name, error) => void (errors[name] = error.message) };
}

describe('error codes', () => {
  it('holds 264 distinct codes', () => {
    expect(ErrorCodeList).toHaveLength(264);
    expect(new Set(ErrorCodeList.map((entry) => entry.code)).size).toBe(264);
    expect(ErrorCode.INVALID_CREDENTIALS).toBe('ERA_0003');
  });

  it.each([['ERA_0003', 'authentication'], ['ERCA_0001', 'content-attachment'], ['ERMIN_0001', 'general'], ['XYZ_1', 'general']])('%s → %s', (code, group) => {
    expect(groupOfCode(code)).toBe(group);
  });

  it('has an Arabic and an English text for every error code', () => {
    for (const entry of ErrorCodeList.filter((item) => !item.code.startsWith('SUM_'))) {
      expect(errorTextWith(en, entry.code), entry.code).not.toBe('An unknown error occurred');
      expect(errorTextWith(ar, entry.code), entry.code).not.toBe('حدث خطأ غير معروف');
    }
  });
});

describe('errorText', () => {
  it.each([
    ['ERA_0003', 'Invalid email or password'],
    ['ERCA_0001', 'Maximum attachment size exceeded, you can upload larger files in attachments section.'],
    ['ERCH_0004', 'Cannot change a private chat'],
    ['ERT_0001', 'Task not found'],
    ['ERF_0009', 'Maximum file size exceeded'],
    ['ERCA_0002', 'Invalid attachment file type'],
    ['ERA_0004', 'Invalid or expired token'],
    ['ERA_0015', 'Session not found'],
    ['ERA_0017', 'Refresh token not found'],
    ['ERA_0030', 'User is not a workspace member'],
    ['ERZ_0001', 'Permission denied'],
    ['ERS_0001', 'Internal server error'],
    ['ERCH_0001', 'Chat not found'],
    ['ERCH_0006', 'Thread already exists'],
    ['ERCH_0008', 'Thread not found'],
    ['SMSMLI_0004', 'The requested message was not found.'],
    ['NOPE_0001', 'An unknown error occurred'],
    ['SUM_0001', 'An unknown error occurred'],
    [undefined, 'An unknown error occurred'],
  ])('%s in English', (code, text) => {
    expect(errorTextWith(en, code)).toBe(text);
  });

  it('answers Arabic in Arabic', () => {
    expect(errorTextWith(ar, 'ERA_0003')).toBe('البريد الإلكتروني أو كلمة المرور غير صحيحة');
  });
});

describe('FieldErrorMapping', () => {
  it('puts each field error on its field and answers the first code text', () => {
    const target = form({ email: '', password: '' });
    const error = httpError(422, { status: false, fields: [{ field: 'password', code: 'ERA_0003' }, { field: ['email'], code: 'ERA_0005' }] });
    expect(fieldErrorMappingWith(en, error, target)).toBe('Invalid email or password');
    expect(target.errors).toEqual({ password: 'Invalid email or password', email: 'User not found' });
  });

  it('sends each field to the first form that holds it, and nowhere when none does', () => {
    const first = form({ name: '' });
    const second = form({ email: '' });
    const error = httpError(400, { fields: [{ field: ['email', 'name', 'ghost'], code: 'ERV_0002' }] });
    fieldErrorMappingWith(en, error, undefined, [first, second]);
    expect(first.errors).toEqual({ name: 'Required field' });
    expect(second.errors).toEqual({ email: 'Required field' });
  });

  it.each([
    ['an answer without fields', httpError(500, 'oops'), 'Internal server error'],
    // An unreachable service is a network state, never a server error.
    ['no answer at all', new AxiosError('Network Error', 'ERR_NETWORK'), "Can't reach the server. Check your connection and try again."],
    ['the time limit', new AxiosError('canceled', 'ERR_CANCELED'), "Can't reach the server. Check your connection and try again."],
  ])('with %s answers %j and sets no form-level error', (_name, error, text) => {
    const target = form({});
    expect(fieldErrorMappingWith(en, error, target)).toBe(text);
    expect(target.errors).toEqual({});
  });

  it('says the server is unreachable in Arabic too', () => {
    expect(fieldErrorMappingWith(translator('ar'), new AxiosError('Network Error', 'ERR_NETWORK'))).toBe('تعذّر الوصول إلى الخادم. تحقّق من اتصالك ثم أعد المحاولة.');
  });

  it('puts a non-HTTP failure on the form as a whole', () => {
    const target = form({});
    expect(fieldErrorMappingWith(en, new Error('Login failed'), target)).toBe('Internal server error');
    expect(target.errors).toEqual({ root: 'Internal server error' });
  });
});

describe('report classification', () => {
  it.each([
    [new AxiosError('canceled', 'ERR_CANCELED'), 'timeout'],
    [httpError(404, {}), 'http'],
    [new AxiosError('Network Error', 'ERR_NETWORK'), 'network'],
  ])('kind of %s', (error, kind) => {
    expect(errorKind(error)).toBe(kind);
  });

  it.each([['http', 404, 'warning'], ['http', 500, 'error'], ['network', undefined, 'error'], ['timeout', undefined, 'error']] as const)(
    'level of %s %s', (kind, status, level) => {
      expect(reportLevel(kind, status)).toBe(level);
    });

  it.each([
    ['http://api.test/v2/chats/123/messages', '/v2/chats/:id/messages'],
    ['/chats/123/messages?page=2', '/chats/:id/messages'],
    ['/members/01J8ZK2Q7WQ4V5M3A9B6C1D0EF', '/members/:id'],
    ['/members/01j8zk2q7wq4v5m3a9b6c1d0ef/x', '/members/:id/x'],
    ['/files/3f2b8c1e-9d4a-4e8b-a1c2-7f6e5d4c3b2a', '/files/:id'],
    ['/profile/my-info', '/profile/my-info'],
    ['/codes/01J8ZK2Q7WQ4V5M3A9B6C1D0EU', '/codes/01J8ZK2Q7WQ4V5M3A9B6C1D0EU'],
  ])('route of %s', (url, route) => {
    expect(normaliseRoute(url)).toBe(route);
  });

  it('tags a failure as the service expects', () => {
    const shape = shapeApiReport(httpError(500, { status: false }), { net_online: true, net_type: '4g', net_conn_type: null, net_downlink: 10, net_rtt: 50 }, { source: 'interceptor' });
    expect(shape.level).toBe('error');
    expect(shape.tags).toMatchObject({ api_error_kind: 'http', api_status: '500', api_method: 'GET', api_route: '/v2/chats/:id/messages', net_type: '4g', net_online: 'true', api_error_code: 'ERR_BAD_REQUEST' });
    expect(shape.extra).toMatchObject({ url: 'http://api.test/v2/chats/123/messages', method: 'GET', response_status: 500, source: 'interceptor', native_response_text: '{"status":false}' });
  });

  it.each([
    ['a 422', { status: 422, messages: [] }, true],
    ['a 440', { status: 440, messages: [] }, true],
    ['a 404', { status: 404, messages: [] }, true],
    ['a 404 with ERA_0002', { status: 404, firstFieldCode: 'ERA_0002', messages: [] }, false],
    ['a 500', { status: 500, messages: [] }, false],
    ['a closed transport', { messages: ['socket: transport close'] }, true],
    ['a failed authentication', { messages: [undefined, 'Authentication failed here'] }, true],
    ['a refresh-token complaint', { messages: ['Refresh token is required'] }, true],
  ])('filter drops %s: %s', (_name, input, dropped) => {
    expect(isFilteredOut(input)).toBe(dropped);
  });

  it('records a breadcrumb per answer', () => {
    const crumb = breadcrumbOf({ error: httpError(404, {}) });
    expect(crumb).toMatchObject({ type: 'http', category: 'be.request', level: 'warning', data: { method: 'GET', status_code: 404 } });
    const ok = breadcrumbOf({ response: { status: 200, config: { url: '/x', method: 'post' }, data: { status: true } } });
    expect(ok).toMatchObject({ level: 'info', data: { method: 'POST', status_code: 200, response: { status: true } } });
  });

  it('stays silent before the reporter is set up', async () => {
    const { reportApiFailure, errorReporterReady } = await import('./reporter');
    expect(errorReporterReady()).toBe(false);
    expect(() => reportApiFailure(httpError(500, {}), { source: 'query' })).not.toThrow();
  });
});
