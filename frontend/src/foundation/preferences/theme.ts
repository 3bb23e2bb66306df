import { create } from 'zustand';
import { PreferenceNames, readCookie, writeCookie } from './cookies';

export type Theme = 'light' | 'dark';

function documentTheme(): Theme {
  return typeof document !== 'undefined' && document.documentElement.classList.contains('dark') ? 'dark' : 'light';
}

function applyClass(theme: Theme): void {
  document.documentElement.classList.toggle('dark', theme === 'dark');
}

interface ThemeState {
  theme: Theme;
  setTheme(theme: Theme): void;
  toggleTheme(): void;
}

export const useTheme = create<ThemeState>((set, get) => ({
  theme: documentTheme(),
  setTheme(theme) {
    writeCookie(PreferenceNames.theme, theme);
    applyClass(theme);
    set({ theme });
  },
  toggleTheme() {
    get().setTheme(get().theme === 'dark' ? 'light' : 'dark');
  },
}));

/** The start-up rule: the stored preference, else the system's colour scheme. */
export function initialTheme(stored: string | undefined, systemPrefersDark: boolean): Theme {
  if (stored === 'light' || stored === 'dark') return stored;
  return systemPrefersDark ? 'dark' : 'light';
}

export function settleTheme(): void {
  try {
    const wanted = initialTheme(readCookie(PreferenceNames.theme), window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false);
    if (wanted !== documentTheme()) applyClass(wanted);
    useTheme.setState({ theme: wanted });
  } catch (error) {
    console.error('Failed to read the theme preference:', error);
  }
}
