export const RECONNECT = { initialMs: 1000, maxMs: 5000, randomization: 0.5 } as const;

/** The delay before retry n (0-based) with a random r in [0, 1). */
export function reconnectDelay(attempt: number, random: number, settings = RECONNECT): number {
  let delay = settings.initialMs * 2 ** attempt;
  const deviation = Math.floor(random * settings.randomization * delay);
  delay = (Math.floor(random * 10) & 1) === 0 ? delay - deviation : delay + deviation;
  return Math.floor(Math.min(delay, settings.maxMs));
}
