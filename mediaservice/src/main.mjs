#!/usr/bin/env node
// Starts the development media service; see ../README.md for the settings.
import { readConfig } from './config.mjs';
import { MediaService } from './service.mjs';

let config;
try {
  config = readConfig();
} catch (err) {
  console.error(`mediaservice: ${err.message}`);
  process.exit(2);
}
const service = new MediaService(config);
const port = await service.listen();
console.log(`[media] listening on ws://${config.host}:${port} (webhooks: ${config.webhookUrl || 'off'})`);

let stopping = false;
const stop = async () => {
  if (stopping) return;
  stopping = true;
  await service.close();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
