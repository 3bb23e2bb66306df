const SILENCED = ['log', 'info', 'debug', 'trace', 'dir', 'table', 'group', 'groupCollapsed', 'groupEnd'] as const;

export function shouldSilenceConsole(runMode: string | undefined, debugMode: string | undefined): boolean {
  return runMode === 'production' && debugMode !== 'ON';
}

/** Informational output goes quiet in production; warnings and errors always print. */
export function silenceConsole(target: Console = console): void {
  const noop = () => {};
  for (const name of SILENCED) {
    (target as unknown as Record<string, unknown>)[name] = noop;
  }
}
