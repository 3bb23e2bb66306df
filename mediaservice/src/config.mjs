// Settings: flags win over the environment; the defaults are for development only.
import os from 'node:os';
import path from 'node:path';

const SETTINGS = [
  { key: 'host', flag: '--host', env: 'MEDIA_HOST', def: '127.0.0.1' },
  { key: 'port', flag: '--port', env: 'MEDIA_PORT', def: '7880' },
  { key: 'apiKey', flag: '--api-key', env: 'MEDIA_API_KEY', def: 'devkey' },
  { key: 'apiSecret', flag: '--api-secret', env: 'MEDIA_API_SECRET', def: 'kelvora-dev-media-secret-change-me' },
  { key: 'webhookUrl', flag: '--webhook-url', env: 'MEDIA_WEBHOOK_URL', def: '' },
  { key: 'recordingsDir', flag: '--recordings-dir', env: 'MEDIA_RECORDINGS_DIR',
    def: path.join(os.tmpdir(), 'kelvora-media-recordings') },
];

export function readConfig(argv = process.argv.slice(2), env = process.env) {
  const config = {};
  for (const s of SETTINGS) config[s.key] = env[s.env] ?? s.def;
  for (let i = 0; i < argv.length; i++) {
    const [flag, inline] = argv[i].split(/=(.*)/s, 2);
    const setting = SETTINGS.find((s) => s.flag === flag);
    if (!setting) throw new Error(`unknown option ${argv[i]}`);
    const value = inline ?? argv[++i];
    if (value === undefined) throw new Error(`${flag} needs a value`);
    config[setting.key] = value;
  }
  const port = Number(config.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`bad port ${config.port}`);
  config.port = port;
  if (!config.apiKey || !config.apiSecret) throw new Error('the API key and secret must not be empty');
  if (config.webhookUrl) new URL(config.webhookUrl); // throws on a malformed address
  config.recordingsDir = path.resolve(config.recordingsDir);
  return config;
}
