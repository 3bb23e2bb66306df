// Modal ids of the office records that conversations open: the member card and the case view.

export const MEMBER_CARD_PREFIX = 'team_detail_';
export const CASE_VIEW_PREFIX = 'case_detail_';

export const memberCardId = (memberId: string | number) => `${MEMBER_CARD_PREFIX}${memberId}`;
export const caseViewId = (caseId: string | number) => `${CASE_VIEW_PREFIX}${caseId}`;

/** The record id a modal id names, or undefined when it is not one of ours (or names nothing). */
export function recordIdOf(modalId: string, prefix: string): string | undefined {
  if (!modalId.startsWith(prefix)) return undefined;
  const id = modalId.slice(prefix.length);
  return /^[0-9A-Za-z_-]+$/.test(id) ? id : undefined;
}
