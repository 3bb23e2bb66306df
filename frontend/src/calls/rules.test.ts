import { describe, expect, it } from 'vitest';
import type { PermissionSubject } from '../session/permissions';
import type { CallTask } from './types';
import { callPermissions, canRenameActiveCall, clampToViewport, downloadName, durationText, expiryState, invitationText, invitationTitle, nameAcceptable, placeWidget, recordingState, widgetStart } from './rules';

const role = (flags: Record<string, boolean> | null): PermissionSubject => ({
  member_id: '7',
  role: flags === null ? { name: 'Reception', role_permissions: [] } : { name: 'Lawyer', role_permissions: [{ tab: { id: 1, name: 'Task' }, permission: { id: 1, ...flags } }] },
});
const task = { owner: { id: '2' }, created_by_id: '3', assignees: [{ id: '4' }] };

describe('call permissions for a task', () => {
  it.each([
    ['no Task entry at all', role(null), task, 'no_tab_access', false, false],
    ['Task entry without any read right', role({ can_get: false, can_get_private: false }), task, 'no_tab_access', false, false],
    ['private reads only, not assigned', role({ can_get_private: true }), task, 'not_task_member', false, false],
    ['private reads only, assigned', role({ can_get_private: true }), { ...task, assignees: [{ id: 7 }] }, 'ok', true, false],
    ['private reads only, task owner and assignee', role({ can_get_private: true }), { ...task, owner: { id: '7' }, assignees: [{ id: '7' }] }, 'ok', true, true],
    ['private reads only, creator and assignee', role({ can_get_private: true }), { ...task, created_by_id: 7, assignees: [{ id: '7' }] }, 'ok', true, true],
    ['creator named through created_by', role({ can_get_private: true }), { created_by: { id: '7' }, assignees: [{ id: '7' }] }, 'ok', true, true],
    ['admin (can_get), not assigned', role({ can_get: true }), task, 'ok', true, true],
    ['no role at all counts as admin', { member_id: '7', role: null }, task, 'ok', true, true],
  ] as const)('%s', (_name, session, theTask, reason, mayStart, mayManage) => {
    const p = callPermissions(session, theTask as CallTask);
    expect(p.reason).toBe(reason);
    expect([p.canStart, p.canJoin, p.canViewHistory]).toEqual([mayStart, mayStart, mayStart]);
    expect([p.canRename, p.canDelete]).toEqual([mayManage, mayManage]);
  });

  it('no session means nothing is allowed', () => {
    expect(callPermissions(undefined, task).reason).toBe('no_tab_access');
  });
});

describe('renaming the active call', () => {
  const chatRole = (manage: boolean): PermissionSubject => ({ ...role({ can_get_private: true }), role_system_chats: [{ permissions: { manage_groups: manage } }] });
  it.each([
    ['admin', role({ can_get: true }), '1', true],
    ['the session creator', role({ can_get_private: true }), '7', true],
    ['manage_groups', chatRole(true), '1', true],
    ['none of those', chatRole(false), '1', false],
  ] as const)('%s', (_name, session, creator, expected) => {
    expect(canRenameActiveCall(session, { created_by_id: creator })).toBe(expected);
  });
});

describe('recording state', () => {
  it.each([
    ['recording', 'recording'],
    ['stopping', 'stopping'],
    ['uploading', 'uploading'],
    ['completed', 'idle'],
    ['failed', 'idle'],
    [null, 'idle'],
    [undefined, 'idle'],
  ] as const)('%s → %s', (status, state) => expect(recordingState(status)).toBe(state));
});

describe('duration text', () => {
  it.each([
    [3725, '1h 2m'],
    [45, '45s'],
    [120, '2m 0s'],
    [3600, '1h'],
    [7261, '2h 1m'],
    [0, '—'],
    [-5, '—'],
    [null, '—'],
    [undefined, '—'],
    [Number.NaN, '—'],
  ])('%s seconds → %s', (seconds, text) => expect(durationText(seconds)).toBe(text));
});

describe('download name', () => {
  it.each([
    ['7', 'recordings/abc.ogg', 'audio', 'call-7.ogg'],
    ['7', 'https://cdn.test/rec/a.m4a?sig=x.y', 'audio', 'call-7.m4a'],
    ['7', 'https://cdn.test/rec/file', 'audio', 'call-7.ogg'],
    ['7', null, 'video', 'call-7.mp4'],
    ['7', 'dir.with.dots/video', 'video', 'call-7.mp4'],
    ['7', 'a/b.toolongextension', 'video', 'call-7.mp4'],
    [12, 'x/y.WEBM', 'video', 'call-12.WEBM'],
  ] as const)('%s %s (%s) → %s', (id, source, kind, name) => expect(downloadName(id, source, kind)).toBe(name));
});

describe('guest link expiry', () => {
  const now = Date.parse('2026-01-01T10:00:00Z');
  it.each([
    ['2026-01-01T11:00:00Z', { kind: 'left', text: '60:00' }],
    ['2026-01-01T10:01:05Z', { kind: 'left', text: '1:05' }],
    ['2026-01-01T10:00:09.500Z', { kind: 'left', text: '0:09' }],
    ['2026-01-01T10:00:00Z', { kind: 'expired' }],
    ['2026-01-01T09:00:00Z', { kind: 'expired' }],
    [null, { kind: 'none' }],
    ['', { kind: 'none' }],
    ['not a date', { kind: 'none' }],
  ] as const)('%s', (expiresAt, state) => expect(expiryState(expiresAt, now)).toEqual(state));
});

describe('the widget stays inside the viewport', () => {
  const viewport = { width: 1000, height: 700 };
  it.each([
    [{ x: 500, y: 300 }, { x: 500, y: 300 }],
    [{ x: -40, y: -10 }, { x: 0, y: 0 }],
    [{ x: 990, y: 690 }, { x: 860, y: 660 }],
  ])('%o → %o', (at, expected) => expect(clampToViewport({ ...at, width: 140, height: 40 }, viewport)).toEqual(expected));

  it('starts 80 px from the top and 24 px from the end edge, mirrored in Arabic', () => {
    expect(widgetStart({ width: 140, height: 40 }, viewport, false)).toEqual({ x: 836, y: 80 });
    expect(widgetStart({ width: 140, height: 40 }, viewport, true)).toEqual({ x: 24, y: 80 });
  });

  it('a viewport smaller than the widget pins it to the corner', () => {
    expect(clampToViewport({ x: 50, y: 50, width: 140, height: 40 }, { width: 100, height: 30 })).toEqual({ x: 0, y: 0 });
  });
});

describe('the widget keeps clear of the headers', () => {
  const viewport = { width: 1280, height: 800 };
  const size = { width: 68, height: 36 };
  const topBar = { x: 0, y: 0, width: 1280, height: 40 };
  // A thread pane at the end side: its header (with the close button) runs from 40 to 104.
  const threadHeaderEnd = { x: 380, y: 40, width: 900, height: 64 };
  const threadHeaderStart = { x: 0, y: 40, width: 900, height: 64 };
  it.each([
    ['no header: the corner itself', false, [], { x: 1188, y: 80 }],
    ['a header beneath the corner: just below it', false, [topBar, threadHeaderEnd], { x: 1188, y: 112 }],
    ['mirrored in Arabic', true, [topBar, threadHeaderStart], { x: 24, y: 112 }],
    ['a header on the other side leaves the corner', true, [topBar, threadHeaderEnd], { x: 24, y: 80 }],
    ['stacked headers: below the lowest it touches', false, [threadHeaderEnd, { x: 1000, y: 104, width: 280, height: 48 }], { x: 1188, y: 160 }],
  ])('%s', (_name, rtl, avoid, expected) => expect(widgetStart(size, viewport, rtl, avoid)).toEqual(expected));

  it.each([
    ['dragged onto a header: pushed below it', { x: 600, y: 60 }, { x: 600, y: 112 }],
    ['dragged beside a header: stays', { x: 100, y: 60 }, { x: 100, y: 60 }],
    ['touching the header\'s bottom edge: stays', { x: 600, y: 104 }, { x: 600, y: 104 }],
    ['dragged past the viewport over the top bar: inside and below both headers', { x: 5000, y: -50 }, { x: 1212, y: 112 }],
  ])('%s', (_name, at, expected) => expect(placeWidget({ ...at, ...size }, viewport, [topBar, threadHeaderEnd])).toEqual(expected));

  it('a window too short to hold it below the header keeps it inside', () => {
    expect(placeWidget({ x: 600, y: 60, ...size }, { width: 1280, height: 120 }, [threadHeaderEnd])).toEqual({ x: 600, y: 84 });
  });
});

describe('names and invitations', () => {
  it.each([
    ['', undefined, false],
    ['   ', undefined, false],
    ['a', undefined, true],
    ['x'.repeat(100), undefined, true],
    ['x'.repeat(101), undefined, false],
    ['ع'.repeat(100), undefined, true],
    [' Weekly ', 'Weekly', false],
    ['Weekly 2', 'Weekly', true],
  ] as const)('%j (current %j) → %s', (value, current, ok) => expect(nameAcceptable(value, current)).toBe(ok));

  it('the copied text names the call, else "Meeting"', () => {
    const line = (title: string) => `Invitation to "${title}" via Kelvora`;
    expect(invitationText(line(invitationTitle('  Case review ', 'Meeting')), 'Join via the group call link:', 'http://h/x')).toBe(
      'Invitation to "Case review" via Kelvora\nJoin via the group call link:\nhttp://h/x',
    );
    expect(invitationTitle('   ', 'Meeting')).toBe('Meeting');
    expect(invitationTitle(null, 'Meeting')).toBe('Meeting');
  });
});
