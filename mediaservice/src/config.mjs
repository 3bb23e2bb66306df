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
  // Seconds: how often a client pings, and how long a participant may stay silent (no signalling
  // message at all) before they are taken out of the room.
  { key: 'pingInterval', flag: '--ping-interval', env: 'MEDIA_PING_INTERVAL', def: '5' },
  { key: 'pingTimeout', flag: '--ping-timeout', env: 'MEDIA_PING_TIMEOUT', def: '15' },
];

function wholeSeconds(value, what) {
  const n = Number(value);
  if (!/^\d+$/.test(String(value).trim()) || n < 1 || n > 3600) throw new Error(`bad ${what} ${value} (whole seconds, 1 to 3600)`);
  return n;
}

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
  config.pingInterval = wholeSeconds(config.pingInterval, 'ping interval');
  config.pingTimeout = wholeSeconds(config.pingTimeout, 'ping timeout');
  if (config.pingTimeout <= config.pingInterval) throw new Error('the ping timeout must be longer than the ping interval');
  if (!config.apiKey || !config.apiSecret) throw new Error('the API key and secret must not be empty');
  if (config.webhookUrl) new URL(config.webhookUrl); // throws on a malformed address
  config.recordingsDir = path.resolve(config.recordingsDir);
  return config;
}
