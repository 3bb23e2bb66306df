import { describe, expect, it } from 'vitest';
import { describeChannelMessage, describeSms, smsGroupOf } from './incoming';

describe('smsGroupOf', () => {
  it.each([
    ['TASK', true, 'all-sms-messages'],
    ['TASK', false, 'task-sms-messages'],
    ['APPOINTMENT', false, 'appointment-sms-messages'],
    ['CODE_OTP', false, 'otp-sms-messages'],
    ['CASE', false, 'all-sms-messages'],
    [undefined, false, 'all-sms-messages'],
  ])('%s (all allowed: %s) opens %s', (category, allowedAll, group) => {
    expect(smsGroupOf(category, allowedAll)).toBe(group);
  });
});

describe('describeSms', () => {
  const payload = { message: 'موعد الجلسة غدًا 10:00', sender: { id: '4', name: 'بوابة ناجز' }, category: 'APPOINTMENT', timestampReceived: '2026-01-01T10:00:00Z' };

  it.each([
    ['nothing open', null, false],
    ['its group open', 'appointment-sms-messages', true],
    ['the all group open', 'all-sms-messages', true],
    ['another group open', 'otp-sms-messages', false],
  ])('%s', (_name, onScreenGroup, onScreen) => {
    expect(describeSms(payload, { allowedAll: false, place: 'SMS', onScreenGroup })).toEqual({
      conversationId: 'appointment-sms-messages',
      chatType: 'sms',
      messageId: '',
      senderName: 'بوابة ناجز',
      conversationName: 'SMS',
      preview: 'موعد الجلسة غدًا 10:00',
      mentionsMe: false,
      onScreen,
    });
  });

  it('reads a payload without sender or text as empty', () => {
    const facts = describeSms({ category: 'TASK' }, { allowedAll: true, place: 'SMS', onScreenGroup: null });
    expect([facts.senderName, facts.preview, facts.conversationId]).toEqual(['', '', 'all-sms-messages']);
  });
});

describe('describeChannelMessage', () => {
  const facts = { contactName: 'Omar Saleh', place: 'Channels', onScreen: false };
  it.each([
    ['the contact’s newest message after an agent reply', [{ chatwoot_message_id: 1, from: 'contact', content: 'old' }, { chatwoot_message_id: 2, from: 'contact', sender_name: 'Omar', content: 'Is the contract ready?' }, { chatwoot_message_id: 3, from: 'agent', content: 'reply' }], { messageId: '2', senderName: 'Omar', preview: 'Is the contract ready?' }],
    ['no sender name: the contact’s name', [{ chatwoot_message_id: 5, from: 'contact', content: 'hi' }], { messageId: '5', senderName: 'Omar Saleh', preview: 'hi' }],
    ['an e-mail body only in HTML', [{ chatwoot_message_id: 6, from: 'contact', content: '', content_html: '<p>Dear <b>team</b></p>' }], { messageId: '6', senderName: 'Omar Saleh', preview: 'Dear team' }],
  ])('%s', (_name, items, expected) => {
    expect(describeChannelMessage('31', items, facts)).toMatchObject({ conversationId: '31', chatType: 'channels', conversationName: 'Channels', ...expected });
  });

  it('answers nothing for a page of agent and system messages only', () => {
    expect(describeChannelMessage('31', [{ from: 'agent', content: 'a' }, { from: 'system', content: 'b' }], facts)).toBeUndefined();
  });
});
