// The pure rules of calls: permissions, texts built from numbers, download names, the
// widget's position. No React here, so each is tested directly.
import { hasChatPermission, hasPermission, isAdmin, isAssignee, isCreator, isOwner, type PermissionSubject } from '../session/permissions';
import type { CallSession, CallTask, RecordingState } from './types';

export type CallReason = 'no_tab_access' | 'not_task_member' | 'ok';

export interface CallPermissions {
  reason: CallReason;
  canStart: boolean;
  canJoin: boolean;
  canViewHistory: boolean;
  canRename: boolean;
  canDelete: boolean;
}

const NOTHING = { canStart: false, canJoin: false, canViewHistory: false, canRename: false, canDelete: false };

export function callPermissions(session: PermissionSubject | undefined, task: CallTask | undefined): CallPermissions {
  if (hasPermission(session, 'Task', ['can_get', 'can_get_private']) === false) return { reason: 'no_tab_access', ...NOTHING };
  const admin = isAdmin(session);
  if (!admin && !isAssignee(session, task?.assignees)) return { reason: 'not_task_member', ...NOTHING };
  const manage = admin || isOwner(session, task?.owner ?? undefined) || isCreator(session, task?.created_by_id ?? task?.created_by?.id);
  return { reason: 'ok', canStart: true, canJoin: true, canViewHistory: true, canRename: manage, canDelete: manage };
}

/** Renaming the call from its window. */
export function canRenameActiveCall(session: PermissionSubject | undefined, call: Pick<CallSession, 'created_by_id'> | undefined): boolean {
  return isAdmin(session) || isCreator(session, call?.created_by_id) || hasChatPermission(session, 'manage_groups');
}

export function recordingState(status: string | null | undefined): RecordingState {
  return status === 'recording' || status === 'stopping' || status === 'uploading' ? status : 'idle';
}

/** "1h 2m", "45s", "2m 0s"; null for the dash. */
export function durationParts(seconds: number | null | undefined): { h?: number; m?: number; s?: number } | null {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds <= 0) return null;
  const total = Math.floor(seconds);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  const parts: { h?: number; m?: number; s?: number } = {};
  if (h > 0) parts.h = h;
  if (m > 0) parts.m = m;
  if (h === 0) parts.s = s;
  return parts;
}

export function durationText(seconds: number | null | undefined, units: { h: string; m: string; s: string } = { h: 'h', m: 'm', s: 's' }): string {
  const parts = durationParts(seconds);
  if (!parts) return '—';
  const out: string[] = [];
  if (parts.h !== undefined) out.push(`${parts.h}${units.h}`);
  if (parts.m !== undefined) out.push(`${parts.m}${units.m}`);
  if (parts.s !== undefined) out.push(`${parts.s}${units.s}`);
  return out.join(' ');
}

/** "call-<id>.<ext>" from the file path or address, else the kind's default. */
export function downloadName(sessionId: string | number, source: string | null | undefined, kind: 'audio' | 'video'): string {
  const path = (source ?? '').split(/[?#]/)[0];
  const last = path.split('/').pop() ?? '';
  const match = /\.([A-Za-z0-9]{1,8})$/.exec(last);
  const ext = match ? match[1] : kind === 'audio' ? 'ogg' : 'mp4';
  return `call-${sessionId}.${ext}`;
}

export type ExpiryState = { kind: 'none' } | { kind: 'expired' } | { kind: 'left'; text: string };

/** Minutes and two-digit seconds until `expiresAt`; "none" without a date. */
export function expiryState(expiresAt: string | null | undefined, now: number): ExpiryState {
  if (!expiresAt) return { kind: 'none' };
  const end = Date.parse(expiresAt);
  if (Number.isNaN(end)) return { kind: 'none' };
  const left = Math.floor((end - now) / 1000);
  if (left <= 0) return { kind: 'expired' };
  return { kind: 'left', text: `${Math.floor(left / 60)}:${String(left % 60).padStart(2, '0')}` };
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Keeps the widget inside the viewport. */
export function clampToViewport(box: Box, viewport: { width: number; height: number }): { x: number; y: number } {
  const maxX = Math.max(0, viewport.width - box.width);
  const maxY = Math.max(0, viewport.height - box.height);
  return { x: Math.min(Math.max(0, box.x), maxX), y: Math.min(Math.max(0, box.y), maxY) };
}

/** How far below a header the widget settles when it would cover the header's controls. */
export const HEADER_CLEARANCE = 8;

const overlaps = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/**
 * Keeps the widget inside the viewport and off the areas it must not cover (the headers with
 * their close and menu buttons): one it would cover sends it just below that area.
 */
export function placeWidget(box: Box, viewport: { width: number; height: number }, avoid: readonly Box[] = []): { x: number; y: number } {
  let at = clampToViewport(box, viewport);
  // Each step moves strictly down past one area, so this ends after at most one step per area.
  for (let step = 0; step < avoid.length; step += 1) {
    const hit = avoid.find((area) => overlaps({ ...box, ...at }, area));
    if (!hit) break;
    at = { x: at.x, y: hit.y + hit.height + HEADER_CLEARANCE };
  }
  // A window too short to hold it below every header keeps it inside all the same.
  return clampToViewport({ ...box, ...at }, viewport);
}

/** Where the widget starts: 80 px from the top, 24 px from the end edge, below a header it would cover. */
export function widgetStart(
  size: { width: number; height: number },
  viewport: { width: number; height: number },
  rtl: boolean,
  avoid: readonly Box[] = [],
): { x: number; y: number } {
  const x = rtl ? 24 : viewport.width - 24 - size.width;
  return placeWidget({ x, y: 80, ...size }, viewport, avoid);
}

/** The call's title for the invitation: its name, else the fallback ("Meeting"). */
export function invitationTitle(title: string | null | undefined, fallback: string): string {
  return title?.trim() || fallback;
}

/** The text a guest receives: the invitation line, the join line, the address. */
export function invitationText(invitationLine: string, joinLine: string, url: string): string {
  return `${invitationLine}\n${joinLine}\n${url}`;
}

/** Save enabled for 1 to 100 characters after trimming (and, when given, a change). */
export function nameAcceptable(value: string, current?: string | null): boolean {
  const trimmed = value.trim();
  const length = [...trimmed].length;
  if (length < 1 || length > 100) return false;
  return current === undefined || trimmed !== (current ?? '').trim();
}
