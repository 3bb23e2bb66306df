// Build-time settings per profile. Values are deployment settings, never secrets:
// the keys below are public client identifiers. Each may be overridden from the
// environment of the build (same name, prefixed KELVORA_).

import { serviceSettings } from './src/foundation/config/serviceSettings.ts';

export type BuildEnv = Record<string, string>;

const LOCAL_ORIGIN = 'http://localhost:8787';

const localService = (origin: string): BuildEnv => serviceSettings(origin);

const common: BuildEnv = {
  DEBUG_MODE: 'OFF',
  TARGET_APP: 'CHAT',
  NATIVE_ORIGIN: 'https://chat.kelvora.com',
  GOOGLE_CLIENT_ID: '204618735522-k3v9r2lq8m4t6x1z0p5n7w3c9b2d4f6h.apps.googleusercontent.com',
  FIREBASE_API_KEY: 'AIzaKelvoraDevelopmentKey-000000000000',
  FIREBASE_AUTH_DOMAIN: 'kelvora-chat-dev.firebaseapp.com',
  FIREBASE_PROJECT_ID: 'kelvora-chat-dev',
  FIREBASE_STORAGE_BUCKET: 'kelvora-chat-dev.firebasestorage.app',
  FIREBASE_MESSAGING_SENDER_ID: '204618735522',
  FIREBASE_APP_ID: '1:204618735522:web:0a1b2c3d4e5f60718293a4',
  FIREBASE_MEASUREMENT_ID: 'G-KELVORA000',
  VAPID_KEY: 'BKelvoraDevelopmentVapidPublicKey0000000000000000000000000000000000000000000000000000',
  TURNSTILE_SITE_KEY: '0x4AAAAAAAKelvoraDevKey',
  TURNSTILE_PLACEHOLDER_TOKEN: 'turnstile-disabled',
  DIAGNOSTICS_MEMBER_IDS: '',
  X_FORWARDED_FOR: '10.0.0.1',
};

export const profiles: Record<string, BuildEnv> = {
  development: { ...common, ...localService(LOCAL_ORIGIN), RUN_MODE: 'development', DEBUG_MODE: 'ON' },
  // Browser end-to-end builds: production behaviour (reporting on) against a devserver
  // whose origin the test runner passes in KELVORA_SERVICE_ORIGIN.
  // The demo office's owner is on its diagnostics list.
  test: { ...common, ...localService(process.env.KELVORA_SERVICE_ORIGIN ?? LOCAL_ORIGIN), RUN_MODE: 'production', DEBUG_MODE: 'ON', DIAGNOSTICS_MEMBER_IDS: '1' },
  // The shipped build talks to the local devserver unless the platform's hosts are given.
  production: { ...common, ...localService(process.env.KELVORA_SERVICE_ORIGIN ?? LOCAL_ORIGIN), RUN_MODE: 'production' },
};

export function resolveBuildEnv(mode: string): BuildEnv {
  const base = profiles[mode] ?? profiles.production;
  const env: BuildEnv = { ...base };
  for (const key of Object.keys(base)) {
    const override = process.env[`KELVORA_${key}`];
    if (override !== undefined) env[key] = override;
  }
  return env;
}
