import { describe, expect, it } from 'vitest';
import { backfillDue, channelSignature, conversationName, emailConnectBody, failureText, isBotToken, kindLabelKey, mergePages, parseReadFilter, shownConversations, tabCounts } from './rules';
import type { ChannelConversation, ConversationPage } from './types';

const conv = (id: string, channel: string, unread = 0, extra: Partial<ChannelConversation> = {}): ChannelConversation => ({ id, channel_id: channel, unread_count: unread, ...extra });
const page = (items: ChannelConversation[], next: string | null = null): ConversationPage => ({ items, next_cursor: next });

describe('list merging', () => {
  it('keeps page order and drops a row that moved into a later page', () => {
    const pages = [page([conv('3', 'a'), conv('2', 'a')], 'c1'), page([conv('2', 'a'), conv('1', 'b')])];
    expect(mergePages(pages).map((c) => c.id)).toEqual(['3', '2', '1']);
  });

  it('is empty before anything loaded', () => {
    expect(mergePages(undefined)).toEqual([]);
  });

  const active = [conv('1', 'tg', 2), conv('2', 'mail'), conv('3', 'tg', 1)];
  const archived = [conv('9', 'mail', 4, { archived_at: '2026-01-01T00:00:00Z' })];
  it.each([
    ['all', new Set<string>(), ['1', '2', '3']],
    ['unread', new Set<string>(), ['1', '3']],
    ['archived', new Set<string>(), ['9']],
    ['all', new Set(['tg']), ['2']],
    ['unread', new Set(['tg']), []],
    ['archived', new Set(['mail']), []],
  ] as const)('filter %s hiding %j shows %j', (filter, hidden, ids) => {
    expect(shownConversations(active, archived, filter, hidden).map((c) => c.id)).toEqual(ids);
  });

  it('counts loaded conversations whatever channels are hidden', () => {
    expect(tabCounts(active, archived)).toEqual({ all: 3, unread: 2, archived: 1 });
  });

  it.each([
    [null, 'all'],
    ['unread', 'unread'],
    ['archived', 'archived'],
    ['archive', 'all'],
  ])('stored read filter %j reads as %s', (stored, filter) => {
    expect(parseReadFilter(stored)).toBe(filter);
  });
});

describe('backfill key', () => {
  const a = { id: '1', chatwoot_inbox_id: 10 };
  const b = { id: '2', chatwoot_inbox_id: 11 };

  it('ignores the order of channels and changes with an inbox id', () => {
    expect(channelSignature([b, a])).toBe(channelSignature([a, b]));
    expect(channelSignature([a, { ...b, chatwoot_inbox_id: 12 }])).not.toBe(channelSignature([a, b]));
  });

  it.each([
    ['not loaded', { channelsLoaded: false, channels: [a], activeLoading: false, lastSignature: null }, false],
    ['no channel', { channelsLoaded: true, channels: [], activeLoading: false, lastSignature: null }, false],
    ['list still loading', { channelsLoaded: true, channels: [a], activeLoading: true, lastSignature: null }, false],
    ['first time', { channelsLoaded: true, channels: [a], activeLoading: false, lastSignature: null }, true],
    ['same set again', { channelsLoaded: true, channels: [a], activeLoading: false, lastSignature: channelSignature([a]) }, false],
    ['a channel added', { channelsLoaded: true, channels: [a, b], activeLoading: false, lastSignature: channelSignature([a]) }, true],
  ])('%s', (_name, inputs, due) => {
    expect(backfillDue(inputs) !== null).toBe(due);
  });
});

describe('failure text', () => {
  const refusal = 'kind refused';
  const fallback = 'step failed';
  it.each([
    ['kind refusal', { httpStatus: 403, fields: [{ field: 'channel_kind', message: 'x' }] }, refusal],
    ['kind refusal among a list of fields', { httpStatus: 403, fields: [{ field: ['channel_kind', 'id'], message: 'x' }] }, refusal],
    ['a 422 naming the kind is an input error, not a refusal', { httpStatus: 422, fields: [{ field: 'channel_kind', message: 'Unknown channel kind' }] }, 'Unknown channel kind'],
    ['403 on another field', { httpStatus: 403, fields: [{ field: 'permission', message: 'Permission denied' }], message: 'top' }, 'Permission denied'],
    ['field message first', { httpStatus: 422, fields: [{ field: 'bot_token', message: 'bad token' }], message: 'top' }, 'bad token'],
    ['then the message', { httpStatus: 422, fields: [{ field: 'bot_token' }], message: 'top' }, 'top'],
    ['then the request error', { requestMessage: 'Network Error' }, 'Network Error'],
    ['then the fixed text', {}, fallback],
  ])('%s', (_name, failure, text) => {
    expect(failureText(failure, refusal, fallback)).toBe(text);
  });
});

describe('names and shapes', () => {
  it.each([
    [{ contact_name: 'منى', chatwoot_conversation_id: 7 }, 'منى'],
    [{ contact_name: null, chatwoot_conversation_id: 1004 }, '#1004'],
    [{ contact_name: '  ', chatwoot_conversation_id: '12' }, '#12'],
  ])('conversation %j is named %s', (conversation, name) => {
    expect(conversationName(conversation)).toBe(name);
  });

  it.each([
    ['whatsapp_cloud', 'Channels.brand.whatsapp'],
    ['whatsapp_qr', 'Channels.brand.whatsapp_qr'],
    ['telegram', 'Channels.brand.telegram'],
    ['sms', 'Channels.kind.sms'],
  ])('kind %s is labelled %s', (kind, key) => {
    expect(kindLabelKey(kind)).toBe(key);
  });

  it.each([
    ['123456:' + 'A'.repeat(30), true],
    ['123456789012:' + 'a_b-'.repeat(9), true],
    ['12345:' + 'A'.repeat(30), false],
    ['123456:' + 'A'.repeat(29), false],
    ['123456:' + 'A'.repeat(29) + '!', false],
    ['1234567890123:' + 'A'.repeat(30), false],
  ])('bot token %s valid: %s', (token, valid) => {
    expect(isBotToken(token)).toBe(valid);
  });

  it('connects with the suggestion when the advanced fields stay closed, filling gaps', () => {
    const body = emailConnectBody('a@b.co', 'pw', ' Inbox ', { imap_address: 'imap.b.co', smtp_address: 'smtp.b.co', imap_enable_ssl: false }, null);
    expect(body).toMatchObject({ display_name: 'Inbox', imap_port: 993, smtp_port: 587, imap_login: 'a@b.co', smtp_login: 'a@b.co', imap_enable_ssl: false, smtp_enable_ssl: true, imap_password: 'pw', smtp_password: 'pw' });
  });

  it('connects with the advanced fields when they are open', () => {
    const advanced = { imapHost: 'mail.x.co', imapPort: '143', imapLogin: 'me', smtpHost: 'out.x.co', smtpPort: '25', smtpLogin: 'me2' };
    expect(emailConnectBody('a@b.co', 'pw', 'n', { imap_address: 'imap.b.co' }, advanced)).toMatchObject({ imap_address: 'mail.x.co', imap_port: 143, smtp_port: 25, smtp_login: 'me2' });
  });
});
