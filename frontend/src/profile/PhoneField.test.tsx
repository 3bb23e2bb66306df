// @vitest-environment jsdom
import { act, useState } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { renderWithProviders, testLanguageReady, type Rendered } from '../test/render';
import { PhoneField } from './PhoneField';

let stored: string[] = [];
function Form({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <PhoneField
      label="Phone"
      value={value}
      onChange={(next) => {
        stored.push(next);
        setValue(next);
      }}
    />
  );
}

// React listens for the native input event; the value is set past its own tracker.
function typeInto(element: HTMLInputElement | HTMLSelectElement, text: string, event: 'input' | 'change') {
  const proto = element instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(element, text);
    element.dispatchEvent(new Event(event, { bubbles: true }));
  });
}

let rendered: Rendered | undefined;
beforeAll(() => testLanguageReady);
afterEach(() => {
  rendered?.unmount();
  stored = [];
});

const parts = (host: HTMLElement) => ({
  select: host.querySelector<HTMLSelectElement>('[data-testid="phone-country"]')!,
  input: host.querySelector<HTMLInputElement>('input[name="phone"]')!,
});

describe('the phone field', () => {
  it.each([
    ['an empty number starts on Saudi Arabia', '', 'sa', ''],
    ['a stored Emirati number shows its country and national digits', '+971501234567', 'ae', '501234567'],
    ['the older spaced form is read the same', '+20 1001234567', 'eg', '1001234567'],
  ])('%s', (_name, initial, country, digits) => {
    rendered = renderWithProviders(<Form initial={initial} />);
    const { select, input } = parts(rendered.host);
    expect(select.value).toBe(country);
    expect(input.value.replace(/\D/g, '')).toBe(digits);
  });

  it.each([
    ['typed with the default country', null, '501234567', '+966501234567'],
    ['typed after choosing Egypt', 'eg', '1001234567', '+201001234567'],
    ['cleared', null, '', ''],
  ])('stores the number %s', (_name, country, typed, expected) => {
    rendered = renderWithProviders(<Form initial={typed === '' ? '+966501234567' : ''} />);
    const { select, input } = parts(rendered.host);
    if (country) typeInto(select, country, 'change');
    typeInto(input, typed, 'input');
    expect(stored.at(-1)).toBe(expected);
  });

  it('names the countries in Arabic, the region first', () => {
    rendered = renderWithProviders(<Form initial="" />, { language: 'ar' });
    const options = [...parts(rendered.host).select.options];
    expect(options[0].textContent).toContain('السعودية');
    expect(options[0].textContent).toContain('+966');
    expect(options.length).toBeGreaterThan(150);
  });
});
