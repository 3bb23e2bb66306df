import { describe, expect, it } from 'vitest';
import { creatingBlocked, listParamsFrom, openLeave, rejectionReasonOf, type LeaveRequest } from './leaveRules';
import { accountDefaults, passwordSchema } from './accountForm';
import { initialsOf } from './initials';

const NOW = new Date('2026-12-15T12:00:00Z');
const leave = (id: number, status: string, leave_date: string | null = null, return_date: string | null = null): LeaveRequest => ({
  id,
  status,
  leave_date,
  return_date,
});

describe('leave request rules', () => {
  it.each([
    { name: 'no requests', list: [], open: undefined, blocked: false },
    { name: 'newest pending blocks creating', list: [leave(3, 'pending'), leave(2, 'rejected')], open: undefined, blocked: true },
    { name: 'an older pending one does not block', list: [leave(3, 'rejected'), leave(2, 'pending')], open: undefined, blocked: false },
    { name: 'approved, started, not returned: open', list: [leave(3, 'approved', '2026-12-14T08:00:00Z')], open: 3, blocked: false },
    { name: 'approved, starts today at this moment: open', list: [leave(3, 'approved', NOW.toISOString())], open: 3, blocked: false },
    { name: 'approved with a future date: not yet', list: [leave(3, 'approved', '2026-12-20T08:00:00Z')], open: undefined, blocked: false },
    { name: 'already returned', list: [leave(3, 'approved', '2026-12-01T08:00:00Z', '2026-12-10T08:00:00Z')], open: undefined, blocked: false },
    { name: 'approved without a date', list: [leave(3, 'approved')], open: undefined, blocked: false },
    {
      name: 'pending newest and an open older leave',
      list: [leave(4, 'pending'), leave(3, 'approved', '2026-12-01T08:00:00Z')],
      open: 3,
      blocked: true,
    },
    { name: 'rejected with a date is never open', list: [leave(3, 'rejected', '2026-12-01T08:00:00Z')], open: undefined, blocked: false },
  ])('$name', ({ list, open, blocked }) => {
    expect(openLeave(list, NOW)?.id).toBe(open);
    expect(creatingBlocked(list)).toBe(blocked);
  });

  it.each([
    [{ id: 1, status: 'rejected', rejection_reason: 'Court session' }, 'Court session'],
    [{ id: 1, status: 'rejected', rejection_reason: '' }, undefined],
    [{ id: 1, status: 'approved', rejection_reason: 'left over' }, undefined],
  ])('rejection reason of %o', (request, shown) => {
    expect(rejectionReasonOf(request)).toBe(shown);
  });

  it('the list request takes only the leaveRequestsIndex_ parameters, prefix removed', () => {
    const search = new URLSearchParams('leaveRequestsIndex_status=pending&profile_leave_requests_page=3&leaveRequestsIndex_=x&other=1');
    expect(listParamsFrom(search)).toEqual({ status: 'pending' });
  });
});

describe('account and password forms', () => {
  it.each([
    [{ calendar_type: 'Gregorian' }, 'Hijri', 'Gregorian'],
    [{ calendar_type: null }, 'Gregorian', 'Gregorian'],
    [{}, undefined, 'Hijri'],
    [{ calendar_type: 'Lunar' }, 'Hijri', 'Hijri'],
  ] as const)('profile %o with the device on %s starts on %s', (profile, stored, expected) => {
    expect(accountDefaults(profile, stored).calendar_type).toBe(expected);
  });

  it('a confirmation that differs is refused on its own field', () => {
    const result = passwordSchema.safeParse({ oldPassword: 'a', newPassword: 'Strong#2026pass', confirmPassword: 'Strong#2026pasz' });
    expect(result.success).toBe(false);
    expect(result.error?.issues.map((issue) => [issue.path.join('.'), issue.message])).toEqual([['confirmPassword', "Profile.Passwords don't match"]]);
  });
});

describe('avatar initials', () => {
  it.each([
    ['خالد المنصور', 'خ م'],
    ['سارة العتيبي', 'س ع'],
    ['Layla Haddad', 'L H'],
    ['alice', 'A'],
    ['  ', ''],
    ['Omar Al Farouk', 'O A'],
  ])('%s → %s', (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});
