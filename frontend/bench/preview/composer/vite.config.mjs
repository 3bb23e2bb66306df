// Builds the composer preview page on its own: `npx vite build --config bench/preview/composer/vite.config.mjs`.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { resolveBuildEnv } from '../../../build-profiles.ts';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  base: './',
  plugins: [react(), tailwindcss()],
  define: {
    __KELVORA_BUILD_ENV__: JSON.stringify(resolveBuildEnv('test')),
    __KELVORA_BUILD_MODE__: JSON.stringify('kelvora-chat'),
  },
  build: { outDir: process.env.PREVIEW_OUT ?? '/tmp/kelvora-composer-preview', emptyOutDir: true, target: 'es2022' },
});
