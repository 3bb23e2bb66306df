export type QueryValue = string | number | boolean | unknown[] | Record<string, unknown>;

/** Reads a page-address value back as boolean, integer, JSON, comma list or text. */
export function parseQueryValue(text: string): QueryValue {
  if (text === 'true') return true;
  if (text === 'false') return false;
  if (/^-?\d+$/.test(text) && Number.isSafeInteger(Number(text))) return Number(text);
  if (/^[[{]/.test(text)) {
    try {
      return JSON.parse(text) as QueryValue;
    } catch {
      // not JSON after all; fall through
    }
  }
  if (text.includes(',')) return text.split(',');
  return text;
}

export function parseQuery(search: string): Record<string, QueryValue> {
  const result: Record<string, QueryValue> = {};
  new URLSearchParams(search).forEach((value, key) => {
    result[key] = parseQueryValue(value);
  });
  return result;
}

export function toSearch(query: Record<string, unknown>): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (value === undefined || value === null) continue;
    params.set(key, typeof value === 'object' ? JSON.stringify(value) : String(value));
  }
  const text = params.toString();
  return text ? `?${text}` : '';
}
