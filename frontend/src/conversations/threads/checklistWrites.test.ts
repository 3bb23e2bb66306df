import { describe, expect, it } from 'vitest';
import type { ChecklistItem, TimelineData } from '../model/types';
import { applyChecklistResult, checklistRequest, type ChecklistChange, type ChecklistTarget } from './checklistWrites';

const target: ChecklistTarget = { groupId: 3, messageId: '40', threadId: 't1', taskId: '8' };
const items: ChecklistItem[] = [
  { id: '1', title: 'Contract', is_completed: true, checklist_group_id: '3', checklist_group_name: 'Checklist', message_id: '40', is_moved: false },
  { id: '2', title: 'Photos', is_completed: false, checklist_group_id: '3', checklist_group_name: 'Checklist', message_id: '40', is_moved: false },
  { id: null, title: 'unsaved', is_completed: false, checklist_group_id: '3', checklist_group_name: 'Checklist', message_id: '40' },
];
const data = (list: ChecklistItem[] = items): TimelineData =>
  ({ pages: [{ data: [{ id: '41', content: 'x' }, { id: '40', content: 'list', checklist_items: list }], hasNextPage: false }], pageParams: [-1] }) as unknown as TimelineData;
const checklistOf = (timeline: TimelineData) => timeline.pages[0].data.find((message) => message.id === '40')?.checklist_items;

describe('checklist requests', () => {
  it.each<[string, ChecklistChange, { path: string; method: string; body: Record<string, unknown> }]>([
    ['rename', { kind: 'rename', name: 'Papers' }, { path: '/tasks/checklist-groups', method: 'patch', body: { group_id: '3', message_id: '40', name: 'Papers' } }],
    [
      'tick',
      { kind: 'update', item: { id: 2, title: 'Photos', is_completed: true } },
      { path: '/tasks/checklist-groups', method: 'patch', body: { group_id: '3', message_id: '40', checklist_items_to_update: [{ id: '2', title: 'Photos', is_completed: true, message_id: '40' }] } },
    ],
    ['delete', { kind: 'delete', id: 2 }, { path: '/tasks/checklist-groups', method: 'patch', body: { group_id: '3', message_id: '40', checklist_items_to_delete: ['2'] } }],
    [
      'add',
      { kind: 'add', title: 'Expert report' },
      { path: '/tasks/checklist-groups', method: 'patch', body: { group_id: '3', message_id: '40', checklist_items_to_add: [{ title: 'Expert report', is_moved: false, is_completed: false }] } },
    ],
    [
      'move',
      { kind: 'move', toGroup: { id: 9, name: 'Hearing' }, itemIds: [1, '2'] },
      { path: '/tasks/checklist-groups/move', method: 'post', body: { source_group_id: '3', group_id: '9', checklist_ids: ['1', '2'] } },
    ],
  ])('%s', (_name, change, request) => {
    expect(checklistRequest(change, target)).toEqual(request);
  });
});

describe('the timeline after a saved change', () => {
  it('a rename rewrites every item\'s group name', () => {
    expect(checklistOf(applyChecklistResult(data(), { kind: 'rename', name: 'Papers' }, target, items, null))?.map((item) => item.checklist_group_name)).toEqual(['Papers', 'Papers', 'Papers']);
  });

  it('a move rewrites group and moved mark of saved items only', () => {
    const moved = checklistOf(applyChecklistResult(data(), { kind: 'move', toGroup: { id: '9', name: 'Hearing' }, itemIds: ['1', '2'] }, target, items, null))!;
    expect(moved.map((item) => [item.checklist_group_id, item.is_moved ?? false])).toEqual([
      ['9', true],
      ['9', true],
      ['3', false],
    ]);
  });

  it('a tick changes that item only', () => {
    const after = checklistOf(applyChecklistResult(data(), { kind: 'update', item: { id: '2', title: 'Photos', is_completed: true } }, target, items, null))!;
    expect(after.map((item) => item.is_completed)).toEqual([true, true, false]);
  });

  it('an added item takes the id of the answer\'s first element', () => {
    const after = checklistOf(applyChecklistResult(data(), { kind: 'add', title: 'Report' }, target, items, [{ id: '77', title: 'Report' }]))!;
    expect(after.at(-1)).toMatchObject({ id: '77', title: 'Report', is_completed: false, checklist_group_id: 3, message_id: '40' });
    expect(after).toHaveLength(4);
  });

  it('a deletion waits for the realtime update', () => {
    const before = data();
    expect(applyChecklistResult(before, { kind: 'delete', id: '2' }, target, items, null)).toBe(before);
  });
});
