// Scripted scrolling follows the system's reduced-motion setting like the style sheet's
// animations do (index.css turns those off under the same media query).

export function prefersReducedMotion(): boolean {
  return typeof window !== 'undefined' && (window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false);
}

/** "smooth" unless the member asked for less motion. */
export function smoothScroll(): 'smooth' | 'auto' {
  return prefersReducedMotion() ? 'auto' : 'smooth';
}
