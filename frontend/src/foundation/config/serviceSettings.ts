// The settings that name the platform's service origin. One definition serves the build (the
// compiled-in origin of each profile) and the run time (a client served by the platform itself
// talks to the origin that served it).

export type Settings = Record<string, string>;

export function serviceSettings(origin: string): Settings {
  return {
    API_URL: `${origin}/v2`,
    SOCKET_URL: `${origin}/`,
    CHAT_AI_URL: `${origin}/ai`,
    // The platform's ingest speaks the error-report protocol under /api/<project>/.
    SENTRY_DSN_DESKTOP: `${origin.replace('://', '://devpublickey@')}/1`,
    GOOGLE_SCRIPT_URL: `${origin}/google-standin/client.js`,
    // Where the desktop window sends the system browser to sign in with Google (Google's own
    // address in a build for the platform's hosts).
    GOOGLE_AUTHORIZE_URL: `${origin}/google-standin/authorize`,
  };
}

/** The marker the platform puts into the document it serves. */
export const SERVED_BY_PLATFORM = { name: 'kelvora-service', content: 'page-origin' } as const;

interface PageFacts {
  /** The content of the document's kelvora-service meta element, if any. */
  marker: string | null | undefined;
  origin: string | undefined;
}

/**
 * The build's settings, with the service origin replaced by the page's own when the platform
 * served the page. The desktop host serves its compiled-in tree without the marker, so it keeps
 * the compiled-in origins; so does the development server.
 */
export function withServedOrigin(built: Settings, page: PageFacts): Settings {
  if (page.marker !== SERVED_BY_PLATFORM.content || !page.origin || !/^https?:\/\//.test(page.origin)) return built;
  const served = serviceSettings(page.origin);
  // A build that names its own error-report address keeps it.
  if (built.SENTRY_DSN_DESKTOP && !built.SENTRY_DSN_DESKTOP.includes('devpublickey@')) delete served.SENTRY_DSN_DESKTOP;
  return { ...built, ...served };
}

export function pageFacts(): PageFacts {
  if (typeof document === 'undefined' || typeof window === 'undefined') return { marker: undefined, origin: undefined };
  return {
    marker: document.querySelector(`meta[name="${SERVED_BY_PLATFORM.name}"]`)?.getAttribute('content'),
    origin: window.location.origin,
  };
}
