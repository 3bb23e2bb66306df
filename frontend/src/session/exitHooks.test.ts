import { describe, expect, it, vi } from 'vitest';
import { onWorkspaceExit, runWorkspaceExitHooks } from './exitHooks';

describe('workspace exit hooks', () => {
  it('runs every hook, also after one that fails, and not after it was removed', () => {
    const ran: string[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const removeFirst = onWorkspaceExit(() => ran.push('first'));
    const removeFailing = onWorkspaceExit(() => {
      throw new Error('boom');
    });
    const removeLast = onWorkspaceExit(() => ran.push('last'));
    runWorkspaceExitHooks();
    expect(ran).toEqual(['first', 'last']);
    expect(error).toHaveBeenCalledWith('Workspace exit hook failed:', expect.any(Error));

    removeFirst();
    runWorkspaceExitHooks();
    expect(ran).toEqual(['first', 'last', 'last']);
    removeFailing();
    removeLast();
    error.mockRestore();
  });
});
