import { describe, expect, it } from 'vitest';
import { allowedGroups, groupUnread, inboxState, messageMenu, qrTimerRuns, sectionBadge, sectionLook, senderIdsParam, showsSmsSection, unreadAfter, withGroupCount, type SmsCount, type SmsMessage } from './rules';

const owner = { is_owner: true, workspace_type: 'legal', sms_is_mobile_linked: true, sms_categories: [] };
const taskOnly = { is_owner: false, workspace_type: 'legal', sms_is_mobile_linked: true, sms_categories: ['TASK'] };

describe('access', () => {
  it.each([
    ['owner of a legal office', owner, false, true],
    ['member with the permission', taskOnly, true, true],
    ['member without the permission', taskOnly, false, false],
    ['owner of a business office', { ...owner, workspace_type: 'business' }, true, false],
  ])('%s: section shown = %s', (_name, session, mayView, shown) => {
    expect(showsSmsSection(session, mayView)).toBe(shown);
  });

  it.each([
    ['no permission', taskOnly, false, 'no-permission'],
    ['no group', { ...taskOnly, sms_categories: [] }, true, 'no-groups'],
    ['groups but no phone', { ...taskOnly, sms_is_mobile_linked: false }, true, 'link'],
    ['groups and a phone', taskOnly, true, 'inbox'],
    ['owner with no categories listed', owner, false, 'inbox'],
  ] as const)('%s → %s', (_name, session, mayView, state) => {
    expect(inboxState(session, mayView)).toBe(state);
  });

  it.each([
    [owner, ['all-sms-messages', 'task-sms-messages', 'appointment-sms-messages', 'otp-sms-messages']],
    [taskOnly, ['task-sms-messages']],
    [{ ...taskOnly, sms_categories: ['CODE_OTP', 'ALL', 'NONSENSE'] }, ['all-sms-messages', 'otp-sms-messages']],
  ])('groups keep the fixed order (%#)', (session, ids) => {
    expect(allowedGroups(session).map((group) => group.id)).toEqual(ids);
  });
});

describe('unread counts', () => {
  const entries: SmsCount[] = [
    { category: 'ALL', with_sender: false, count: 9 },
    { category: 'TASK', with_sender: false, count: 2 },
    { category: 'APPOINTMENT', with_sender: false, count: 3 },
    { category: 'CASE', with_sender: false, count: 1 },
    { category: 'UNCLASSIFIED', with_sender: false, count: 3 },
    { category: 'ALL', with_sender: true, count: 4 },
    { category: 'TASK', with_sender: true, count: 1 },
    { category: 'CODE_OTP', with_sender: true, count: 2 },
    { category: 'UNCLASSIFIED', with_sender: true, count: 1 },
  ];
  it.each([
    [false, 6],
    [true, 3],
  ])('badge with contacts filter %s is %s (no unclassified, "ALL" not counted twice)', (filter, badge) => {
    expect(sectionBadge(entries, filter)).toBe(badge);
  });
  it.each([
    ['ALL', false, 9],
    ['ALL', true, 4],
    ['TASK', true, 1],
    ['CODE_OTP', false, 0],
  ] as const)('group %s with filter %s shows %s', (category, filter, count) => {
    expect(groupUnread(entries, category, filter)).toBe(count);
  });
  it('a group read sets its count under both filters and leaves the others', () => {
    const next = withGroupCount(entries, 'TASK', 0);
    expect(next.filter((entry) => entry.category === 'TASK').map((entry) => entry.count)).toEqual([0, 0]);
    expect(sectionBadge(next, false)).toBe(4);
    expect(sectionBadge(withGroupCount(entries, undefined, 0), true)).toBe(0);
  });
  it('ignores broken entries and negative counts', () => {
    expect(sectionBadge([{ category: 'TASK', with_sender: false, count: -4 }, { category: 'TASK', with_sender: false, count: Number.NaN }], false)).toBe(0);
    expect(sectionBadge(undefined, false)).toBe(0);
  });
});

describe('section state', () => {
  const on = { id: '1', is_online: true };
  const off = { id: '2', is_online: false };
  const stopped = { id: '3', is_online: false, stopped_sync_at: '2026-01-01T00:00:00Z' };
  it.each([
    ['no phone linked', false, true, [], true, null],
    ['connection down', true, false, [on], true, 'red'],
    ['every syncing phone online', true, true, [on, stopped], false, 'green'],
    ['some phones offline', true, true, [on, off], true, 'yellow'],
    ['no phone online', true, true, [off], true, 'red'],
  ] as const)('%s', (_name, linked, connected, devices, inactive, dot) => {
    const look = sectionLook(linked, connected, devices);
    expect(look.inactive).toBe(inactive);
    expect(look.dot).toBe(dot);
  });
});

describe('QR timer', () => {
  it.each([
    [{ sectionShown: true, connected: true, linked: false, dialogOpen: false }, true],
    [{ sectionShown: true, connected: true, linked: true, dialogOpen: true }, true],
    [{ sectionShown: true, connected: true, linked: true, dialogOpen: false }, false],
    [{ sectionShown: true, connected: false, linked: false, dialogOpen: true }, false],
    [{ sectionShown: false, connected: true, linked: false, dialogOpen: false }, false],
  ])('%o → %s', (conditions, runs) => {
    expect(qrTimerRuns(conditions)).toBe(runs);
  });
});

describe('message menu', () => {
  const message = (fields: Partial<SmsMessage>): SmsMessage => ({ id: '42', message: 'x', ...fields });
  const labels = (m: SmsMessage, seesAll: boolean, linkedSender = false, legal = true) => messageMenu(m, { seesAll, linkedSender, legal }).map((item) => item.labelKey.replace('SMS.', ''));
  it.each([
    ['unclassified, all group', message({ category: 'UNCLASSIFIED' }), true, false, ['Link Contact', 'Convert to task', 'Convert to OTP', 'Convert to appointment', 'Auto classify', 'Copy Selected Text']],
    ['task without a task, limited member', message({ category: 'TASK' }), false, false, ['Create task', 'Copy Selected Text']],
    ['task with a task, all group, linked sender', message({ category: 'TASK', task: { id: '7' } }), true, true, ['Unlink Contact', 'Open related task', 'Remove the category', 'Copy Selected Text']],
    ['case with a case', message({ category: 'CASE', case: { id: '3' } }), true, false, ['Link Contact', 'Open related case', 'Remove the category', 'Copy Selected Text']],
    ['appointment', message({ category: 'APPOINTMENT' }), false, false, ['Create appointment', 'Copy Selected Text']],
    ['code with a session', message({ category: 'CODE_OTP', calendar_session: { id: '5' } }), false, false, ['Open related appointment', 'Copy Selected Text']],
  ])('%s', (_name, m, seesAll, linkedSender, expected) => {
    expect(labels(m, seesAll, linkedSender)).toEqual(expected);
  });
  it('names projects in a business office and opens the form with the message id', () => {
    const items = messageMenu(message({ category: 'CASE' }), { seesAll: false, linkedSender: false, legal: false });
    expect(items[0]).toEqual({ labelKey: 'SMS.Create project', action: { kind: 'create', modalId: 'create_case?sms_message_id=42' } });
    expect(messageMenu(message({ category: 'TASK', task: { id: '9' } }), { seesAll: false, linkedSender: false, legal: true })[0].action).toEqual({ kind: 'open', modalId: 'task_detail_9' });
  });
});

describe('requests and read marks', () => {
  const contacts = [
    { id: '1', linked_at: '2026-01-01' },
    { id: '2', linked_at: null },
    { id: '3', linked_at: '2026-01-02' },
  ];
  it.each([
    [true, '1,3'],
    [false, ''],
  ])('sender_ids with the contacts filter %s is "%s"', (filter, ids) => {
    expect(senderIdsParam(contacts, filter)).toBe(ids);
  });
  it('counts the unread messages after the one reported', () => {
    const list: SmsMessage[] = [{ id: '1', read: true }, { id: '2' }, { id: '3' }, { id: '4', read: true }, { id: '5' }];
    expect(unreadAfter(list, '2')).toBe(2);
    expect(unreadAfter(list, '5')).toBe(0);
    expect(unreadAfter(list, '99')).toBe(0);
  });
});
