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
    // The WebRTC library keeps the sockets of a peer connection that never connected (the bare
    // signalling clients never answer) open past close; the test file ends once its tests did.
    close: async () => {
      await service.close();
      setTimeout(() => process.exit(), 1000).unref();
    },
  };
}
