import { describe, expect, it } from 'vitest';
import { alertText, deepLinkOf, shouldAlert, titleWithUnread, type IncomingFacts } from './alertRules';

const message = (over: Partial<IncomingFacts> = {}): IncomingFacts => ({
  conversationId: '12',
  chatType: 'chat',
  messageId: '501',
  senderName: 'Sara Haddad',
  conversationName: 'Litigation team',
  preview: 'The hearing moved to Monday',
  mentionsMe: false,
  onScreen: false,
  ...over,
});

describe('shouldAlert', () => {
  it.each([
    ['a private message in a background window', message(), { enabled: true, focused: false }, true],
    ['a private message while the window has focus', message(), { enabled: true, focused: true }, false],
    ['the open conversation in a focused window', message({ onScreen: true }), { enabled: true, focused: true }, false],
    ['switched off', message(), { enabled: false, focused: false }, false],
    ['a group message without a mention', message({ chatType: 'groups' }), { enabled: true, focused: false }, false],
    ['a group message that mentions me', message({ chatType: 'groups', mentionsMe: true }), { enabled: true, focused: false }, true],
    ['a case message that mentions me', message({ chatType: 'cases', mentionsMe: true }), { enabled: true, focused: false }, true],
    ['a reply in a group thread', message({ chatType: 'group-threads' }), { enabled: true, focused: false }, true],
    ['a reply in a case thread', message({ chatType: 'cases-threads' }), { enabled: true, focused: false }, true],
  ])('%s', (_name, incoming, window, expected) => {
    expect(shouldAlert(incoming, window)).toBe(expected);
  });
});

describe('alertText', () => {
  const words = { someone: 'Someone', attachment: 'Sent an attachment' };
  it.each([
    ['private: the sender alone', message(), 'Sara Haddad', 'The hearing moved to Monday'],
    ['group: sender and place', message({ chatType: 'groups', mentionsMe: true }), 'Sara Haddad · Litigation team', 'The hearing moved to Monday'],
    ['group whose name is not cached', message({ chatType: 'groups', conversationName: '' }), 'Sara Haddad', 'The hearing moved to Monday'],
    ['no sender name', message({ senderName: '  ' }), 'Someone', 'The hearing moved to Monday'],
    ['attachment only', message({ preview: '' }), 'Sara Haddad', 'Sent an attachment'],
    ['white space folded', message({ preview: 'a\n\n  b' }), 'Sara Haddad', 'a b'],
  ])('%s', (_name, incoming, title, body) => {
    expect(alertText(incoming, words)).toEqual({ title, body });
  });

  it('clips a long preview to the limit, ending in an ellipsis', () => {
    const { body } = alertText(message({ preview: 'س'.repeat(500) }), words);
    expect(body).toHaveLength(140);
    expect(body.endsWith('…')).toBe(true);
  });
});

describe('deepLinkOf', () => {
  it.each([
    [message(), 'http://kelvora.localhost:34115/w/demo/chat?chatId=12&chatType=chat&targetMessageId=501'],
    [message({ chatType: 'group-threads', conversationId: '7', messageId: '' }), 'http://kelvora.localhost:34115/w/demo/chat?chatId=7&chatType=group-threads'],
  ])('%#', (incoming, link) => {
    expect(deepLinkOf(incoming, 'demo', 'http://kelvora.localhost:34115')).toBe(link);
  });

  it('keeps a hostile domain inside its path segment', () => {
    expect(deepLinkOf(message(), '../x?y', 'http://o')).toBe('http://o/w/..%2Fx%3Fy/chat?chatId=12&chatType=chat&targetMessageId=501');
  });
});

describe('titleWithUnread', () => {
  it.each([
    [0, 'Kelvora Chat'],
    [3, '(3) Kelvora Chat'],
    [150, '(99+) Kelvora Chat'],
  ])('%i unread', (unread, title) => expect(titleWithUnread('Kelvora Chat', unread)).toBe(title));
});
