/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { resolveBuildEnv } from './build-profiles.ts';

export default defineConfig(({ mode }) => {
  const buildEnv = resolveBuildEnv(mode);
  return {
    plugins: [react(), tailwindcss()],
    define: {
      __KELVORA_BUILD_ENV__: JSON.stringify(buildEnv),
      __KELVORA_BUILD_MODE__: JSON.stringify('kelvora-chat'),
    },
    build: {
      target: 'es2022',
      assetsDir: 'assets',
      sourcemap: false,
      chunkSizeWarningLimit: 2000,
      rolldownOptions: {
        output: {
          entryFileNames: 'assets/_virtual_mux-entry-[hash].js',
          chunkFileNames: 'assets/[name]-[hash].js',
          assetFileNames: 'assets/[name]-[hash][extname]',
          // The UI runtime is one shared chunk that every script uses.
          codeSplitting: {
            groups: [
              { name: 'vendor-ui', test: /node_modules[\/](?!@sentry|@sentry-internal|socket\.io|engine\.io|@socket\.io|react-hook-form|@hookform|firebase|@firebase|idb|tslib)/ },
              { name: 'kelvora-chat-shared', test: /src[\\/](foundation|realtime|desktop)[\\/](?!errors[\\/]sentryClient)/ },
            ],
          },
        },
      },
    },
    test: {
      environment: 'node',
      include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    },
  };
});
