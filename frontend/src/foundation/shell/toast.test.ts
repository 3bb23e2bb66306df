import { afterEach, describe, expect, it, vi } from 'vitest';

const shown: string[] = [];
let failures = 0;

// The toaster library as the page gets it.
vi.mock('sonner', () => ({ toast: { success: (text: string) => shown.push(`success:${text}`), error: (text: string) => shown.push(`error:${text}`) } }));

afterEach(() => {
  shown.length = 0;
  vi.resetModules();
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('toasts through the lazily loaded toaster', () => {
  it('shows a toast asked for before the library has loaded, once it has', async () => {
    const { toast, sonnerRequested } = await import('./toast');
    expect(sonnerRequested()).toBe(false);
    toast.success('Saved');
    expect(sonnerRequested()).toBe(true);
    await vi.waitFor(() => expect(shown).toEqual(['success:Saved']));
  });

  it('tries the load again on the next toast after a failed one', async () => {
    // The first load fails (the network gone for a moment), the next succeeds.
    failures = 1;
    vi.doMock('sonner', () => {
      if (failures > 0) {
        failures -= 1;
        throw new Error('Failed to fetch dynamically imported module');
      }
      return { toast: { error: (text: string) => shown.push(`error:${text}`) } };
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { toast, onSonnerRequested } = await import('./toast');
    const requests = vi.fn();
    onSonnerRequested(requests);
    toast.error('Lost');
    await vi.waitFor(() => expect(warn).toHaveBeenCalled());
    await settle();
    toast.error('Again');
    await vi.waitFor(() => expect(shown).toEqual(['error:Again']));
    expect(requests).toHaveBeenCalledTimes(2);
    warn.mockRestore();
  });
});
