// Room events to the devserver, in LiveKit's webhook form, one at a time and in order.
import { WebhookEvent } from '@livekit/protocol';
import { randomUUID } from 'node:crypto';
import { signWebhook } from './tokens.mjs';

const TIMEOUT_MS = 5000;
const QUEUE_LIMIT = 1000;

export class Webhooks {
  constructor(config, log) {
    this.config = config;
    this.log = log;
    this.queue = [];
    this.sending = false;
    this.idleWaiters = [];
  }

  send(event, fields) {
    if (!this.config.webhookUrl) return;
    if (this.queue.length >= QUEUE_LIMIT) { this.log('webhook queue full; dropping', event); return; }
    const body = new WebhookEvent({
      event, id: 'EV_' + randomUUID(), createdAt: BigInt(Math.floor(Date.now() / 1000)), ...fields,
    }).toJsonString({ emitDefaultValues: false });
    this.queue.push({ event, body });
    if (!this.sending) this.drain();
  }

  async drain() {
    this.sending = true;
    while (this.queue.length > 0) {
      const { event, body } = this.queue.shift();
      try {
        const authorization = await signWebhook(body, this.config);
        const res = await fetch(this.config.webhookUrl, {
          method: 'POST', body, signal: AbortSignal.timeout(TIMEOUT_MS),
          headers: { 'Content-Type': 'application/webhook+json', Authorization: authorization },
        });
        if (!res.ok) this.log(`webhook ${event} answered ${res.status}`);
      } catch (err) {
        this.log(`webhook ${event} failed: ${err?.message ?? err}`);
      }
    }
    this.sending = false;
    for (const resolve of this.idleWaiters.splice(0)) resolve();
  }

  idle() {
    return this.sending ? new Promise((resolve) => this.idleWaiters.push(resolve)) : Promise.resolve();
  }
}
