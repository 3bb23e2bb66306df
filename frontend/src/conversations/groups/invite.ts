// The invitation form's checks and what "Send" posts.

export interface QuickRow {
  email: string;
  roleId: string | null;
}

export interface InviteEntry {
  email: string;
  roleId: string | null;
}

// Deliberately plain: the server has the final word on an address.
const EMAIL = /^[^\s@,;]+@[^\s@,;]+\.[^\s@,;]+$/;

export const isEmail = (text: string): boolean => EMAIL.test(text.trim());

/** Per row: the key of its email error and of its role error, if any. */
export function quickRowErrors(row: QuickRow): { email?: string; role?: string } {
  const email = row.email.trim();
  if (email === '') return {};
  if (!isEmail(email)) return { email: 'Chat.invite.invalidEmail' };
  if (!row.roleId) return { role: 'Chat.invite.required' };
  return {};
}

/** Rows without an email are dropped; none left means nothing is sent. */
export const quickEntries = (rows: readonly QuickRow[]): InviteEntry[] =>
  rows.filter((row) => row.email.trim() !== '').map((row) => ({ email: row.email.trim(), roleId: row.roleId ?? null }));

/** Addresses separated by commas, spaces or line breaks (semicolons do not pass the check). */
const BULK = /^\s*[^\s@,;]+@[^\s@,;]+\.[^\s@,;]+(?:[\s,]+[^\s@,;]+@[^\s@,;]+\.[^\s@,;]+)*[\s,]*$/;

export const bulkTextValid = (text: string): boolean => BULK.test(text);

/** Splits at runs of commas, semicolons and white space. */
export const splitAddresses = (text: string): string[] => text.split(/[\s,;]+/).filter((part) => part !== '');

export const bulkEntries = (text: string, roleId: string | null): InviteEntry[] => splitAddresses(text).map((email) => ({ email, roleId: roleId ?? null }));
