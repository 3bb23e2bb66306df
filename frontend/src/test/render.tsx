// Renders a tree under the providers the app gives it: a query client, the language tables (an
// instance of its own, so tests may switch language freely) and optionally a router at an address.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import i18next from 'i18next';
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import { MemoryRouter } from 'react-router';
import { languageTables } from './translate';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export const testI18n = i18next.createInstance();

/** Resolves once the test language instance has its tables. */
export const testLanguageReady = testI18n.use(initReactI18next).init({
  resources: { en: { translation: languageTables.en }, ar: { translation: languageTables.ar } },
  lng: 'en',
  keySeparator: '.',
  nsSeparator: false,
  interpolation: { escapeValue: false },
});

export interface RenderOptions {
  client?: QueryClient;
  language?: 'en' | 'ar';
  /** Renders inside a router at this address. */
  path?: string;
}

export interface Rendered {
  host: HTMLElement;
  client: QueryClient;
  /** Draws another tree in the same place (same client). */
  rerender(ui: ReactNode, options?: Omit<RenderOptions, 'client'>): void;
  unmount(): void;
}

export function renderWithProviders(ui: ReactNode, options: RenderOptions = {}): Rendered {
  const client = options.client ?? new QueryClient();
  const host = document.createElement('div');
  document.body.appendChild(host);
  const root = createRoot(host);
  const draw = (tree: ReactNode, { language, path }: Omit<RenderOptions, 'client'>) => {
    const routed = path === undefined ? tree : <MemoryRouter initialEntries={[path]}>{tree}</MemoryRouter>;
    act(() => {
      if (language) void testI18n.changeLanguage(language);
      root.render(
        <QueryClientProvider client={client}>
          <I18nextProvider i18n={testI18n}>{routed}</I18nextProvider>
        </QueryClientProvider>,
      );
    });
  };
  draw(ui, options);
  return {
    host,
    client,
    rerender: (tree, next = {}) => draw(tree, { path: options.path, ...next }),
    unmount: () => {
      act(() => root.unmount());
      host.remove();
    },
  };
}
