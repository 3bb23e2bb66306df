/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { resolveBuildEnv } from './build-profiles.ts';
import { pushWorkerPlugin } from './tools/pushWorker.ts';

export default defineConfig(({ mode }) => {
  const buildEnv = resolveBuildEnv(mode);
  return {
    plugins: [react(), tailwindcss(), pushWorkerPlugin(buildEnv)],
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
          entryFileNames: 'assets/boot-[hash].js',
          chunkFileNames: 'assets/[name]-[hash].js',
          assetFileNames: 'assets/[name]-[hash][extname]',
          // The UI runtime is one shared chunk that every script uses.
          codeSplitting: {
            groups: [
              // Only what every view needs; the chat libraries (editor, emoji, Markdown, sanitiser,
              // virtual list, drag and drop) stay with the chat route's chunks.
              { name: 'vendor-ui', test: /node_modules[\/](react|react-dom|scheduler|react-router|@tanstack|i18next|react-i18next|i18next-browser-languagedetector|zustand|axios|cookie|set-cookie-parser)[\/]/ },
              // The client's own shared code and the session's core (session, status, permissions,
              // workspace store). The settings dialog, the update panel, every *Dialog* module, the modal
              // host and the toaster travel with the views that open them: they need libraries (Radix,
              // sonner) the sign-in view does not. `node bench/route-chunks.mjs` shows both budgets.
              {
                name: 'kelvora-chat-shared',
                test: /src[\\/]((foundation|realtime|desktop)[\\/](?!errors[\\/]sentryClient|settings[\\/]|update[\\/]|[^.]*Dialog|shell[\\/](ModalHost|AppToasterView)|preferences[\\/]AppearanceTab|i18n[\\/]LanguageSwitch)|session[\\/](session|sessionStatus|permissions|workspaceStore)\.ts)/,
              },
              // The conversation model (records, keys, cache edits, stores) is one piece: the chat route
              // and every view loaded on demand share it, and split finer it would cost more than it saves.
              { name: 'conversations-model', test: /src[\\/]conversations[\\/]model[\\/]/ },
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
