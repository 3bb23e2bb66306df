// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyText } from './clipboard';

type Api = 'works' | 'denied' | 'absent';

function setUp(api: Api, selectionCopies: boolean) {
  const writeText = vi.fn(() => (api === 'works' ? Promise.resolve() : Promise.reject(new Error('denied'))));
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: api === 'absent' ? undefined : { writeText } });
  let selected: string | undefined;
  const execCommand = vi.fn(() => {
    selected = (document.activeElement as HTMLTextAreaElement | null)?.value ?? (document.querySelector('textarea') as HTMLTextAreaElement | null)?.value;
    return selectionCopies;
  });
  Object.defineProperty(document, 'execCommand', { configurable: true, value: execCommand });
  return { writeText, execCommand, selected: () => selected };
}

afterEach(() => {
  Reflect.deleteProperty(navigator, 'clipboard');
  Reflect.deleteProperty(document, 'execCommand');
});

describe('copyText', () => {
  it.each<[string, Api, boolean, 'api' | 'selection' | 'refused']>([
    ['the clipboard API when it answers', 'works', true, 'api'],
    ['a selection when the API is denied (page not focused)', 'denied', true, 'selection'],
    ['a selection outside a secure context', 'absent', true, 'selection'],
    ['a refusal when neither way copies', 'denied', false, 'refused'],
  ])('uses %s', async (_case, api, selectionCopies, outcome) => {
    const spies = setUp(api, selectionCopies);
    const copied = copyText('https://chat.example/w/office/chat?chatId=7');
    if (outcome === 'refused') await expect(copied).rejects.toThrow('copy refused');
    else await expect(copied).resolves.toBeUndefined();
    expect(spies.execCommand).toHaveBeenCalledTimes(outcome === 'api' ? 0 : 1);
    if (outcome === 'selection') expect(spies.selected()).toBe('https://chat.example/w/office/chat?chatId=7');
    expect(document.querySelector('textarea')).toBeNull();
  });
});
