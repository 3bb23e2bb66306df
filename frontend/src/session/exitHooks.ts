// What else stops when the member leaves a workspace: signs out, signs in afresh or goes back to
// the workspace chooser. The session knows when; app/ registers what (the realtime connection).

type ExitHook = () => void;
const hooks = new Set<ExitHook>();

export function onWorkspaceExit(hook: ExitHook): () => void {
  hooks.add(hook);
  return () => {
    hooks.delete(hook);
  };
}

/** Runs every hook; one that fails is logged and the others still run. */
export function runWorkspaceExitHooks(): void {
  for (const hook of hooks) {
    try {
      hook();
    } catch (error) {
      console.error('Workspace exit hook failed:', error);
    }
  }
}
