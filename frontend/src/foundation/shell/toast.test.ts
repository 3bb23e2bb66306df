// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const shown: string[] = [];
let failures = 0;

// The toaster library as the page gets it.
vi.mock('sonner', () => ({ toast: { success: (text: string) => shown.push(`success:${text}`), error: (text: string) => shown.push(`error:${text}`) } }));

afterEach(() => {
  shown.length = 0;
  document.body.replaceChildren();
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

  it.each([
    ['warning', 'rtl', 'شبكة غير مستقرة', 'status', 'left-6'],
    ['error', 'ltr', 'Could not send', 'alert', 'right-6'],
  ] as const)('shows a %s as a plain toast (%s) when the toaster cannot be fetched, and removes it after its time', async (kind, dir, text, role, side) => {
    // Offline: the toaster's chunk cannot be fetched, and the toast must still reach the member.
    vi.doMock('sonner', () => {
      throw new Error('Failed to fetch dynamically imported module');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    document.documentElement.dir = dir;
    const { toast } = await import('./toast');
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    try {
      if (kind === 'warning') toast.warning(text, 4000);
      else toast.error(text);
      await vi.waitFor(() => expect(document.querySelector(`[data-plain-toast="${kind}"]`)).not.toBeNull());
      const box = document.querySelector(`[data-plain-toast="${kind}"]`)!;
      expect(box.textContent).toBe(text);
      expect(box.getAttribute('role')).toBe(role);
      expect(box.className).toContain(side);
      vi.advanceTimersByTime(4000);
      expect(document.querySelector('[data-plain-toast]')).toBeNull();
    } finally {
      vi.useRealTimers();
      warn.mockRestore();
    }
  });

  it('shows a plain toast when the library loads but the view that draws it cannot be fetched', async () => {
    vi.doMock('sonner', () => ({ toast: { warning: (text: string) => shown.push(`warning:${text}`) } }));
    vi.doMock('./AppToasterView', () => {
      throw new Error('Failed to fetch dynamically imported module');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    document.documentElement.dir = 'ltr';
    const { toast } = await import('./toast');
    toast.warning('Unstable network', 4000);
    await vi.waitFor(() => expect(document.querySelector('[data-plain-toast="warning"]')?.textContent).toBe('Unstable network'));
    expect(shown).toEqual([]);
    vi.doUnmock('./AppToasterView');
    warn.mockRestore();
  });
});
