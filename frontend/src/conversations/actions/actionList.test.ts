import { afterEach, describe, expect, it } from 'vitest';
import { ME, OTHER, chat, msg } from '../../test/fixtures';
import type { ChatMessage, Conversation } from '../model/types';
import { actionEntries, registerMessageAction, registeredActions, toolbarPrimary, type ExtraMessageAction, type MessageActionContext, type MenuEntry } from './actionList';

const own = msg('1', { sender_id: ME });
const others = msg('2', { sender_id: OTHER });
const system = msg('3', { sender_id: undefined, is_system_message: true, content: 'Sara joined' });
const pending = msg('', { sender_id: ME, temp_id: 'temp_1_a' });

const privateChat = chat('10');
const group = chat('11', { is_group: true });
const thread = chat('900', { chat_id: '11', is_group: true });
const taskThread = chat('901', { chat_id: '11', is_group: true, task_id: '44' });

function context(message: ChatMessage, conversation: Conversation, chatPermissions: string[] = [], taskCreate = false): MessageActionContext {
  return {
    message,
    conversation,
    chatType: conversation.chat_id ? 'group-threads' : conversation.is_group ? 'groups' : 'chat',
    memberId: ME,
    hasChatPermission: (permission) => chatPermissions.includes(permission),
    hasPermission: (tab, flags) => tab === 'Task' && flags === 'can_create' && taskCreate,
  };
}

const names = (entries: MenuEntry[]) => entries.map((entry) => (entry.kind === 'divider' ? '—' : entry.kind === 'builtIn' ? entry.action : entry.action.id));

// Two items as another area would add them, with conditions on the conversation and permissions.
const threadItems: ExtraMessageAction[] = [
  {
    id: 'thread-from-message',
    order: 10,
    when: ({ conversation, message, hasChatPermission }) => !!conversation?.is_group && !conversation.chat_id && !message.thread && hasChatPermission('manage_threads'),
    label: () => 'Create thread',
    run: () => {},
  },
  {
    id: 'remove-from-thread',
    order: 30,
    when: ({ conversation }) => !!conversation?.chat_id,
    label: () => 'Remove from thread',
    run: () => {},
  },
  {
    id: 'with-task',
    order: 20,
    when: ({ conversation, hasChatPermission, hasPermission }) => !!conversation?.is_group && !conversation.chat_id && hasChatPermission('manage_threads') && hasPermission('Task', 'can_create') === true,
    label: () => 'Create thread with task',
    run: () => {},
  },
];

describe('action list', () => {
  it.each([
    ['own message, private', own, privateChat, [], false, ['edit', 'reply', 'forward', '—', 'copy', 'copyLink', '—', 'delete']],
    ["another member's message, private", others, privateChat, [], false, ['reply', 'forward', '—', 'copy', 'copyLink']],
    ['system message: Copy only', system, group, ['manage_threads'], true, ['copy']],
    ['not yet stored: Copy only', pending, group, ['manage_threads'], true, ['copy']],
    ['own message, group, may manage threads', own, group, ['manage_threads'], false, ['edit', 'reply', 'forward', '—', 'thread-from-message', 'copy', 'copyLink', '—', 'delete']],
    ['other message, group, may manage threads and create tasks', others, group, ['manage_threads'], true, ['reply', 'forward', '—', 'thread-from-message', 'with-task', 'copy', 'copyLink']],
    ['group without the permission', others, group, [], true, ['reply', 'forward', '—', 'copy', 'copyLink']],
    ['message that already started a thread', msg('4', { thread: { id: '5', name: 't' } }), group, ['manage_threads'], false, ['reply', 'forward', '—', 'copy', 'copyLink']],
    ['message in a thread', others, thread, ['manage_threads'], true, ['reply', 'forward', '—', 'remove-from-thread', 'copy', 'copyLink']],
    ['own message in a task thread', own, taskThread, [], false, ['edit', 'reply', 'forward', '—', 'remove-from-thread', 'copy', 'copyLink', '—', 'delete']],
  ] as const)('%s', (_name, message, conversation, permissions, taskCreate, expected) => {
    expect(names(actionEntries(context(message, conversation, [...permissions], taskCreate), threadItems.slice().sort((a, b) => a.order - b.order)))).toEqual(expected);
  });

  it.each([
    [own, 'edit'],
    [others, 'reply'],
    [system, null],
    [pending, null],
  ] as const)('the toolbar offers %# Edit on own messages, otherwise Reply', (message, expected) => {
    expect(toolbarPrimary(message, ME)).toBe(expected);
  });

  describe('registry', () => {
    const removals: (() => void)[] = [];
    afterEach(() => removals.splice(0).forEach((remove) => remove()));

    it('orders registered items and takes them back', () => {
      removals.push(registerMessageAction({ ...threadItems[1] }));
      const first = registerMessageAction({ ...threadItems[0] });
      removals.push(first);
      expect(registeredActions().map((item) => item.id)).toEqual(['thread-from-message', 'remove-from-thread']);
      first();
      expect(registeredActions().map((item) => item.id)).toEqual(['remove-from-thread']);
    });

    it('an item whose condition throws is left out, the menu stays', () => {
      removals.push(registerMessageAction({ id: 'broken', order: 1, when: () => { throw new Error('boom'); }, label: () => 'x', run: () => {} }));
      expect(names(actionEntries(context(others, group)))).toEqual(['reply', 'forward', '—', 'copy', 'copyLink']);
    });
  });
});
