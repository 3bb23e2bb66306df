// The rules apply in this order; the first failing rule's message is the one shown.

export const PASSWORD_RULES = [
  { key: 'passwordPolicy.minLength', test: (value: string) => value.length >= 8 },
  { key: 'passwordPolicy.lowercase', test: (value: string) => /[a-z]/.test(value) },
  { key: 'passwordPolicy.uppercase', test: (value: string) => /[A-Z]/.test(value) },
  { key: 'passwordPolicy.digit', test: (value: string) => /[0-9]/.test(value) },
  { key: 'passwordPolicy.special', test: (value: string) => /[^A-Za-z0-9]/.test(value) },
] as const;

/** The translation key of the first broken rule, or undefined for a valid password. */
export function firstPasswordProblem(value: string): string | undefined {
  return PASSWORD_RULES.find((rule) => !rule.test(value))?.key;
}

export function passwordChecklist(value: string): { key: string; met: boolean }[] {
  return PASSWORD_RULES.map((rule) => ({ key: rule.key, met: rule.test(value) }));
}
