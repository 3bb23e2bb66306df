import { describe, expect, it } from 'vitest';
import { serviceSettings, withServedOrigin } from './serviceSettings';

const compiled = { ...serviceSettings('http://localhost:8787'), RUN_MODE: 'production', GOOGLE_CLIENT_ID: 'id' };

describe('the service origin at run time', () => {
  it.each([
    ['served by the platform on another port', 'page-origin', 'http://127.0.0.1:19187', 'http://127.0.0.1:19187'],
    ['served by the platform on a LAN address', 'page-origin', 'http://192.168.1.20:8787', 'http://192.168.1.20:8787'],
    ['the desktop host (no marker)', null, 'http://kelvora.localhost:34115', 'http://localhost:8787'],
    ['the development server (no marker)', undefined, 'http://localhost:5173', 'http://localhost:8787'],
    ['an unknown marker', 'somewhere-else', 'http://127.0.0.1:19187', 'http://localhost:8787'],
    ['a page without an http origin', 'page-origin', 'null', 'http://localhost:8787'],
  ])('%s', (_name, marker, origin, service) => {
    const settings = withServedOrigin(compiled, { marker, origin });
    expect(settings.API_URL).toBe(`${service}/v2`);
    expect(settings.SOCKET_URL).toBe(`${service}/`);
    expect(settings.GOOGLE_SCRIPT_URL).toBe(`${service}/google-standin/client.js`);
    expect(settings.GOOGLE_AUTHORIZE_URL).toBe(`${service}/google-standin/authorize`);
    expect(settings.SENTRY_DSN_DESKTOP).toBe(`${service.replace('://', '://devpublickey@')}/1`);
    expect(settings.RUN_MODE).toBe('production');
  });

  it('keeps an error-report address the build was given', () => {
    const given = { ...compiled, SENTRY_DSN_DESKTOP: 'https://key@reports.example/7' };
    expect(withServedOrigin(given, { marker: 'page-origin', origin: 'http://127.0.0.1:19187' }).SENTRY_DSN_DESKTOP).toBe('https://key@reports.example/7');
  });
});
