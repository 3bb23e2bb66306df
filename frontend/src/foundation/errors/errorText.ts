import { errorCodeEntry, errorKey } from './errorCodes';

export type Translate = (key: string) => string;

export const UNKNOWN_ERROR_KEY = 'errors.general.UNKNOWN_ERROR';

/** The text of a platform error code in the current language. */
export function errorTextWith(translate: Translate, code: string | undefined): string {
  const entry = code ? errorCodeEntry(code) : undefined;
  if (!entry) return translate(UNKNOWN_ERROR_KEY);
  const key = errorKey(entry);
  const text = translate(key);
  return text === key ? translate(UNKNOWN_ERROR_KEY) : text;
}
