// Builds the push worker (src/notifications/worker) into the site's root as
// /firebase-messaging-sw.js, with the deployment's push settings written in: a worker
// cannot read the client's configuration, so both come from the same build settings.
import type { Plugin } from 'vite';
import type { BuildEnv } from '../build-profiles.ts';

export const PUSH_WORKER_FILE = 'firebase-messaging-sw.js';
const ENTRY = new URL('../src/notifications/worker/firebase-messaging-sw.ts', import.meta.url).pathname;

/** The push service's web-app configuration, under the names the SDK takes. */
export function pushWorkerConfig(env: BuildEnv): Record<string, string> {
  return {
    apiKey: env.FIREBASE_API_KEY ?? '',
    authDomain: env.FIREBASE_AUTH_DOMAIN ?? '',
    projectId: env.FIREBASE_PROJECT_ID ?? '',
    storageBucket: env.FIREBASE_STORAGE_BUCKET ?? '',
    messagingSenderId: env.FIREBASE_MESSAGING_SENDER_ID ?? '',
    appId: env.FIREBASE_APP_ID ?? '',
    measurementId: env.FIREBASE_MEASUREMENT_ID ?? '',
  };
}

async function bundleWorker(env: BuildEnv, minify: boolean): Promise<string> {
  const { build } = await import('vite');
  const output = await build({
    configFile: false,
    logLevel: 'warn',
    define: { __KELVORA_PUSH_CONFIG__: JSON.stringify(pushWorkerConfig(env)) },
    build: {
      write: false,
      minify,
      target: 'es2022',
      lib: { entry: ENTRY, formats: ['iife'], name: 'kelvoraPushWorker', fileName: () => PUSH_WORKER_FILE },
      rolldownOptions: { output: { codeSplitting: false } },
    },
  });
  const results = Array.isArray(output) ? output : [output];
  for (const result of results) {
    if (!('output' in result)) continue;
    const chunk = result.output.find((item) => item.type === 'chunk');
    if (chunk && chunk.type === 'chunk') return chunk.code;
  }
  throw new Error('the push worker build produced no script');
}

export function pushWorkerPlugin(env: BuildEnv): Plugin {
  return {
    name: 'kelvora-push-worker',
    configureServer(server) {
      server.middlewares.use(`/${PUSH_WORKER_FILE}`, (_req, res, next) => {
        bundleWorker(env, false).then((code) => {
          res.setHeader('Content-Type', 'text/javascript; charset=utf-8');
          res.setHeader('Cache-Control', 'no-cache');
          res.end(code);
        }, next);
      });
    },
    async generateBundle() {
      this.emitFile({ type: 'asset', fileName: PUSH_WORKER_FILE, source: await bundleWorker(env, true) });
    },
  };
}
