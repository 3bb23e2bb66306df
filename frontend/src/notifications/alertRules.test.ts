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
    ['an SMS in a background window', message({ chatType: 'sms', conversationId: 'all-sms-messages' }), { enabled: true, focused: false }, true],
    ['an SMS while the window has focus', message({ chatType: 'sms' }), { enabled: true, focused: true }, false],
    ['an SMS in its open group, focused', message({ chatType: 'sms', onScreen: true }), { enabled: true, focused: true }, false],
    ['an SMS, switched off', message({ chatType: 'sms' }), { enabled: false, focused: false }, false],
    ['a channel message in a background window', message({ chatType: 'channels' }), { enabled: true, focused: false }, true],
    ['the open channel conversation, focused', message({ chatType: 'channels', onScreen: true }), { enabled: true, focused: true }, false],
    ['a channel message, switched off', message({ chatType: 'channels' }), { enabled: false, focused: false }, false],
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
    ['SMS: sender and place', message({ chatType: 'sms', senderName: '+966500000001', conversationName: 'SMS' }), '+966500000001 · SMS', 'The hearing moved to Monday'],
    ['channel: contact and place', message({ chatType: 'channels', senderName: 'Omar', conversationName: 'Channels' }), 'Omar · Channels', 'The hearing moved to Monday'],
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
    [message({ chatType: 'sms', conversationId: 'task-sms-messages', messageId: '9' }), 'http://kelvora.localhost:34115/w/demo/chat?chatType=sms&activeSMSChatId=task-sms-messages'],
    [message({ chatType: 'channels', conversationId: '31', messageId: '77' }), 'http://kelvora.localhost:34115/w/demo/chat?chatId=31&chatType=channels'],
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
