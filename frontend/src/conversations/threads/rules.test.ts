import { describe, expect, it } from 'vitest';
import type { ChatPermissionValue } from '../../session/permissions';
import type { Conversation } from '../model/types';
import {
  browseMenuItems,
  createThreadBody,
  durationLabel,
  isThreadManager,
  mayRemoveFromThread,
  settingsDefaults,
  settingsPayload,
  threadChatType,
  threadMenuItems,
  type ComposerContent,
  type ThreadActor,
} from './rules';

const ME = '7';
const actor = (permissions: string[] = [], mayCreateTasks = false, memberId: string | undefined = ME): ThreadActor => ({
  memberId,
  hasChatPermission: (name: ChatPermissionValue) => permissions.includes(name),
  mayCreateTasks,
});
const thread = (extra: Partial<Conversation> = {}): Conversation =>
  ({ id: 't1', chat_id: 'g1', name: 'Hearing', created_by: { id: '9', name: 'Noura' }, participants: [{ workspace_member: { id: '9' } }], task_id: null, ...extra }) as Conversation;
const joined = { participants: [{ workspace_member: { id: '9' } }, { workspace_member: { id: 7 } }] } as Partial<Conversation>;

describe('thread manager', () => {
  it.each([
    ['creator with manage_threads', '7', ['manage_threads'], true],
    ['creator without it', '7', [], false],
    ['someone else with manage_threads', '9', ['manage_threads'], false],
    ['someone else with edit_delete_others_threads', '9', ['edit_delete_others_threads'], true],
    ['unknown creator with manage_threads', undefined, ['manage_threads'], false],
  ])('%s → %s', (_name, creator, permissions, expected) => {
    expect(isThreadManager(creator, actor(permissions))).toBe(expected);
  });
});

describe('thread menus', () => {
  it.each([
    ['row: not a participant sees Join, no Leave', 'row', {}, actor(), ['join', 'close', 'copyLink']],
    ['row: a participant sees Leave', 'row', joined, actor(), ['leave', 'close', 'copyLink']],
    ['row: a participant of a task thread sees neither', 'row', { ...joined, task_id: '4' }, actor(), ['close', 'copyLink', 'openTask']],
    ['row: convert offered to who may create tasks', 'row', joined, actor([], true), ['leave', 'close', 'copyLink', 'convert']],
    ['row: the creator with manage_threads edits and deletes', 'row', { created_by: { id: ME } }, actor(['manage_threads']), ['join', 'close', 'copyLink', 'edit', 'delete']],
    ['row: others need edit_delete_others_threads', 'row', {}, actor(['manage_threads']), ['join', 'close', 'copyLink']],
    ['header: Leave for anyone, participant or not', 'header', {}, actor(), ['leave', 'copyLink']],
    ['header: no Leave in a task thread', 'header', { task_id: '4' }, actor([], true), ['copyLink', 'openTask']],
    ['header: manager of others', 'header', joined, actor(['edit_delete_others_threads'], true), ['leave', 'copyLink', 'convert', 'edit', 'delete']],
  ] as const)('%s', (_name, place, extra, who, items) => {
    expect(threadMenuItems(thread(extra as Partial<Conversation>), who, place)).toEqual(items);
  });

  it.each([
    ['not a participant', {}, ['join']],
    ['a participant', joined, ['leave']],
    ['a participant of a task thread', { ...joined, task_id: 3 }, []],
  ])('browse row of %s → %j', (_name, extra, items) => {
    expect(browseMenuItems(thread(extra as Partial<Conversation>), ME)).toEqual(items);
  });
});

describe('remove from thread', () => {
  const message = (extra = {}) => ({ id: '1', sender_id: '9', message_type: 'text', ...extra });
  it.each([
    ['a manager of others, on another member', message(), thread(), actor(['edit_delete_others_threads']), true],
    ['the creator (of the message\'s thread) with manage_threads', message({ thread: { created_by: { id: ME } } }), thread(), actor(['manage_threads']), true],
    ['the creator taken from the thread when the message has none', message(), thread({ created_by: { id: ME } }), actor(['manage_threads']), true],
    ['manage_threads without being the creator', message(), thread(), actor(['manage_threads']), false],
    ['a system message', message({ message_type: 'system' }), thread(), actor(['edit_delete_others_threads']), false],
    ['a message without a sender', message({ sender_id: null }), thread(), actor(['edit_delete_others_threads']), false],
    ['outside a thread', message(), thread({ chat_id: null }), actor(['edit_delete_others_threads']), false],
  ])('%s → %s', (_name, msg, open, who, expected) => {
    expect(mayRemoveFromThread(msg, open, who)).toBe(expected);
  });
});

describe('settings form', () => {
  it.each([
    ['a record without values: empty name, three hours, mentions off, slowmode off', {}, { name: '', slowmode: 'null', activePeriod: '3', allowMentions: false }],
    ['null slowmode is off', { name: 'A', slowmode_seconds: null, active_period_hours: 24, allow_mentions: true }, { name: 'A', slowmode: 'null', activePeriod: '24', allowMentions: true }],
    ['numbers as text are read', { slowmode_seconds: '60', active_period_hours: '168' }, { name: '', slowmode: '60', activePeriod: '168', allowMentions: false }],
    ['zero seconds is off', { slowmode_seconds: 0 }, { name: '', slowmode: 'null', activePeriod: '3', allowMentions: false }],
  ])('defaults: %s', (_name, record, form) => {
    expect(settingsDefaults(record as Partial<Conversation>)).toEqual(form);
  });

  it.each([
    ['untouched defaults submit 3 hours and null', { name: 'X', slowmode: 'null', activePeriod: '3', allowMentions: false }, { name: 'X', slowmode_seconds: null, active_period_hours: 3, allow_mentions: false }],
    ['OFF as empty text is null too', { name: ' X ', slowmode: '', activePeriod: '1', allowMentions: true }, { name: 'X', slowmode_seconds: null, active_period_hours: 1, allow_mentions: true }],
    ['choices become numbers', { name: 'X', slowmode: '21600', activePeriod: '168', allowMentions: true }, { name: 'X', slowmode_seconds: 21600, active_period_hours: 168, allow_mentions: true }],
  ])('payload: %s', (_name, form, payload) => {
    const body = settingsPayload(form);
    expect(body).toEqual(payload);
    expect(JSON.stringify(body)).not.toContain('"null"');
  });

  it.each([
    [5, 'seconds', 5],
    [60, 'minutes', 1],
    [7200, 'hours', 2],
    [21600, 'hours', 6],
    [86400, 'hours', 24],
    [259200, 'days', 3],
    [604800, 'week', 1],
  ])('%i seconds read as %s × %i', (seconds, unit, count) => {
    expect(durationLabel(seconds)).toEqual({ unit, count });
  });
});

describe('create request', () => {
  const composer = (html: string, plainText: string, extra: Partial<ComposerContent> = {}): ComposerContent => ({
    html,
    plainText,
    mentions: { members: [], roles: [], everyone: false, clients: [], cases: [] },
    checklist: [],
    ...extra,
  });

  it('an empty name sends "new thread" and an empty composer sends no first message', () => {
    expect(createThreadBody({ chatId: '5', withTask: false }, '   ', composer('<p></p>', ''))).toEqual({ chat_id: '5', name: 'new thread', with_task: false });
  });

  it('a started message, a task and a composer with text', () => {
    const body = createThreadBody(
      { chatId: '5', messageId: '40', messageContent: 'Question', withTask: true },
      'Trial period',
      composer('<p>Hi <span>@Sara</span></p>', 'Hi @Sara', {
        mentions: { members: ['9'], roles: ['2'], everyone: true, clients: ['c1', 'c2'], cases: [] },
        checklist: [
          { title: 'Call', is_completed: false },
          { title: '  ', is_completed: true },
          { title: 'File', is_completed: true },
        ],
      }),
    );
    expect(body).toEqual({
      chat_id: '5',
      name: 'Trial period',
      with_task: true,
      message_id: '40',
      first_message: {
        content: '<p>Hi <span>@Sara</span></p>',
        mentionedWorkspaceMembers: ['9'],
        mentionedRoleIds: ['2'],
        mentionEveryone: true,
        client_id: 'c1',
        checklist: [
          { title: 'Call', is_completed: false, is_moved: false },
          { title: 'File', is_completed: true, is_moved: false },
        ],
      },
    });
  });

  it.each([
    [{ case_id: '3' }, 'cases-threads'],
    [{ case_id: null }, 'group-threads'],
    [{}, 'group-threads'],
  ])('%j is a %s thread', (record, type) => {
    expect(threadChatType(record as Partial<Conversation>)).toBe(type);
  });
});
