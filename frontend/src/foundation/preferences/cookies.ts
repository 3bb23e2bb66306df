// Device preferences live in cookies of the page's own origin, path "/", no expiry.

export const PreferenceNames = {
  theme: 'theme',
  locale: 'locale',
  /** "true" while the language follows the system's instead of a choice of the member. */
  followSystemLanguage: 'followSystemLanguage',
  showAuthSkeleton: 'showAuthSkeleton',
  authPortal: '_ATH_P',
} as const;

export function readCookie(name: string, cookieText: string = typeof document === 'undefined' ? '' : document.cookie): string | undefined {
  const wanted = encodeURIComponent(name);
  for (const pair of cookieText.split(';')) {
    const [rawName, ...rest] = pair.trim().split('=');
    if (rawName === wanted) {
      try {
        return decodeURIComponent(rest.join('='));
      } catch {
        return rest.join('=');
      }
    }
  }
  return undefined;
}

export function cookieAssignment(name: string, value: string): string {
  return `${encodeURIComponent(name)}=${encodeURIComponent(value)}; path=/`;
}

export function cookieRemoval(name: string): string {
  return `${encodeURIComponent(name)}=; path=/; Max-Age=0`;
}

export function writeCookie(name: string, value: string): void {
  document.cookie = cookieAssignment(name, value);
}

export function removeCookie(name: string): void {
  document.cookie = cookieRemoval(name);
}

/** The asynchronous preference store the views use. */
export const devicePreferences = {
  read: async (name: string) => readCookie(name),
  write: async (name: string, value: string) => writeCookie(name, value),
  remove: async (name: string) => removeCookie(name),
};
