import { describe, expect, it } from 'vitest';
import { clickTarget, deepLinkOf, notificationFor, windowToFocus } from './pushPayload';

describe('notificationFor', () => {
  it.each([
    ['link as an object', { notification: { title: 'T', body: 'B' }, data: { additional_data: { deepLink: 'https://x.test/w/d/chat?chatId=1&chatType=chat' } } }, 'T', 'B', 'https://x.test/w/d/chat?chatId=1&chatType=chat'],
    ['link as JSON text, as the push service carries data', { notification: { title: 'T' }, data: { additional_data: '{"deepLink":"https://x.test/a"}' } }, 'T', '', 'https://x.test/a'],
    ['no link', { notification: { title: 'T', body: 'B' } }, 'T', 'B', '/'],
    ['broken JSON', { notification: { title: 'T' }, data: { additional_data: '{deepLink' } }, 'T', '', '/'],
    ['empty link', { data: { additional_data: { deepLink: '' } } }, '', '', '/'],
  ])('%s', (_name, payload, title, body, url) => {
    expect(notificationFor(payload)).toEqual({ title, options: { body, icon: './favicon.svg', data: { url } } });
  });

  it('ignores a link that is not text', () => {
    expect(deepLinkOf({ data: { additional_data: { deepLink: 42 } } })).toBeUndefined();
  });
});

describe('clickTarget', () => {
  const origin = 'http://127.0.0.1:5000';
  it.each([
    [{ url: '/' }, 'http://127.0.0.1:5000/'],
    [{ url: 'http://127.0.0.1:5000/w/d/chat?chatId=1' }, 'http://127.0.0.1:5000/w/d/chat?chatId=1'],
    [{ url: 'https://chat.kelvora.com/w/d/chat' }, 'https://chat.kelvora.com/w/d/chat'],
    [{ url: 'javascript:alert(1)' }, 'http://127.0.0.1:5000/'],
    [{}, 'http://127.0.0.1:5000/'],
    [null, 'http://127.0.0.1:5000/'],
  ])('%j', (data, url) => expect(clickTarget(data, origin)).toBe(url));
});

describe('windowToFocus', () => {
  const focus = async () => undefined;
  it('takes only a window whose address is exactly the link', () => {
    const windows = [{ url: 'http://o/w/d/chat?chatId=1&x=1', focus }, { url: 'http://o/w/d/chat?chatId=1', focus }];
    expect(windowToFocus(windows, 'http://o/w/d/chat?chatId=1')).toBe(windows[1]);
    expect(windowToFocus(windows, 'http://o/w/d/chat')).toBeUndefined();
  });
  it('skips a window that cannot be focused', () => {
    expect(windowToFocus([{ url: 'http://o/' }], 'http://o/')).toBeUndefined();
  });
});
