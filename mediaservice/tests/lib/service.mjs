// Starts the service in this process on a free port, and signs the tokens the devserver would.
import { MediaService } from '../../src/service.mjs';
import { readConfig } from '../../src/config.mjs';
import { signToken } from '../../src/tokens.mjs';

export async function startService(overrides = {}) {
  const config = { ...readConfig([], {}), port: 0, ...overrides };
  const logs = [];
  const service = new MediaService(config, { log: (...a) => { logs.push(a.join(' ')); if (process.env.MEDIA_TEST_LOG) console.log('[media]', ...a); } });
  const port = await service.listen();
  return {
    service, config, logs, port,
    url: `ws://127.0.0.1:${port}`,
    http: `http://127.0.0.1:${port}`,
    token: (identity, room, grant = {}, extra = {}) => signToken(
      { sub: identity, name: extra.name ?? identity, video: { room, roomJoin: true, canPublish: true, canSubscribe: true, ...grant }, ...extra }, config),
    close: () => service.close(),
  };
}
