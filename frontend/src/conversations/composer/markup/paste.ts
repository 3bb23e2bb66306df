// What a paste of plain text becomes: a text file (long texts), a link (one URL) or plain text.

export const PASTE_WORD_LIMIT = 1000;

export type PasteAction = { kind: 'file'; file: File } | { kind: 'link'; url: string } | { kind: 'text'; text: string };

const URL_PATTERN = /^https?:\/\/\S+$/i;

function isWebAddress(word: string): boolean {
  if (!URL_PATTERN.test(word)) return false;
  try {
    const parsed = new URL(word);
    return (parsed.protocol === 'http:' || parsed.protocol === 'https:') && parsed.hostname !== '';
  } catch {
    return false;
  }
}

export function pastedTextFileName(now: number): string {
  return `pasted-text-${now}.txt`;
}

/** `items` are the clipboard's plain-text entries; they are joined with line breaks. */
export function pasteAction(items: readonly string[], now: number = Date.now()): PasteAction {
  const text = items.join('\n');
  const words = text.split(/\s+/).filter(Boolean);
  if (words.length > PASTE_WORD_LIMIT) {
    return { kind: 'file', file: new File([text], pastedTextFileName(now), { type: 'text/plain', lastModified: now }) };
  }
  if (words.length === 1 && isWebAddress(words[0])) return { kind: 'link', url: words[0] };
  return { kind: 'text', text };
}
