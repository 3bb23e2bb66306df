import { describe, expect, it } from 'vitest';
import { createKindOf, idAfter } from './smsRecordModals';

describe('record modal ids', () => {
  it.each([
    ['create_task?sms_message_id=42', { kind: 'task', messageId: '42' }],
    ['create_case?sms_message_id=7', { kind: 'case', messageId: '7' }],
    ['create_event?sms_message_id=9', { kind: 'event', messageId: '9' }],
    ['create_task?sms_message_id=', undefined],
    ['create_task?sms_message_id=1&x=../2', undefined],
    ['create_thread', undefined],
  ])('%s', (modalId, expected) => {
    expect(createKindOf(modalId)).toEqual(expected);
  });
  it.each([
    ['event_detail_12', '12'],
    ['event_detail_', undefined],
    ['event_detail_1/2', undefined],
    ['task_detail_5', undefined],
  ])('event view id of %s', (modalId, id) => {
    expect(idAfter(modalId, 'event_detail_')).toBe(id);
  });
});
