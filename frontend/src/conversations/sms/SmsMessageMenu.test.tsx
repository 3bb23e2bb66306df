// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { useModalStack } from '../../foundation/shell/modalStack';
import { renderWithProviders, testI18n, testLanguageReady, type Rendered } from '../../test/render';
import type { SmsMessage } from './rules';
import { SmsMessageMenu } from './SmsMessageMenu';
import { SmsMessageRow } from './SmsMessageRow';
import { smsTexts } from './texts';

const MESSAGES: SmsMessage[] = [
  { id: '11', message: 'Your code is 4411', category: 'UNCLASSIFIED', sender: { id: 's1', name: 'Bank' } },
  { id: '12', message: 'Hearing moved to Sunday', category: 'TASK', task: { id: 't7' }, sender: { id: 's2', name: 'Court' } },
] as SmsMessage[];

let rendered: Rendered | undefined;

// The SMS area adds its texts when it loads; so does the test's language instance.
beforeAll(async () => {
  await testLanguageReady;
  testI18n.addResourceBundle('en', 'translation', smsTexts.en, true, false);
});

afterEach(() => {
  rendered?.unmount();
  act(() => useModalStack.setState({ openIds: [] }));
  document.body.innerHTML = '';
});

function timeline() {
  rendered = renderWithProviders(
    <SmsMessageMenu messages={MESSAGES} seesAll={false} linkedSenders={new Set()} legal>
      <div data-testid="sms-timeline">
        <p data-testid="gap">Today</p>
        {MESSAGES.map((message) => (
          <SmsMessageRow key={message.id} message={message} faded={false} unread={false} time="10:00" />
        ))}
      </div>
    </SmsMessageMenu>,
  );
}

function rightClick(element: Element) {
  act(() => {
    element.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 10, clientY: 10 }));
  });
}

const menu = () => document.querySelector('[data-testid="sms-message-menu"]');
const labels = () => [...document.querySelectorAll('[data-testid="sms-menu-item"]')].map((item) => item.textContent);
const row = (id: string) => document.querySelector(`[data-testid="sms-message"][data-id="${id}"]`)!;

// The first render loads Radix and the texts: slow on a busy machine.
describe('the SMS timeline menu', { timeout: 20_000 }, () => {
  it.each([
    ['an unclassified message', '11', ['Convert to task', 'Convert to OTP', 'Convert to appointment', 'Auto classify', 'Copy Selected Text']],
    ['a task message with its task', '12', ['Open related task', 'Copy Selected Text']],
  ])('offers the actions of %s, whichever row the pointer is on (text inside the row too)', (_name, id, expected) => {
    timeline();
    rightClick(row(id).querySelector('[data-testid="sms-text"]')!);
    expect(menu()?.getAttribute('data-for')).toBe(id);
    expect(labels()).toEqual(expected);
  });

  it('opens nothing off the rows, not even the menu of the row before', () => {
    timeline();
    rightClick(row('11'));
    expect(menu()).not.toBeNull();
    act(() => {
      document.activeElement?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
    expect(menu()).toBeNull();
    rightClick(document.querySelector('[data-testid="gap"]')!);
    expect(menu()).toBeNull();
  });

  it('opens the record of the message it was opened on', () => {
    timeline();
    rightClick(row('11'));
    act(() => useModalStack.setState({ openIds: [] }));
    rightClick(row('12'));
    const item = [...document.querySelectorAll<HTMLElement>('[data-testid="sms-menu-item"]')].find((element) => element.textContent === 'Open related task')!;
    act(() => item.click());
    expect(useModalStack.getState().openIds).toEqual(['task_detail_t7']);
  });
});
