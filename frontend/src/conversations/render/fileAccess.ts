// Reading and downloading message files. Stored files are fetched with the session's cookies;
// local files (of a message still uploading) are read in place.
import type { MessageAttachment } from '../model/types';
import { attachmentName, isLocalAttachment } from './files';

const TEXT_CACHE_LIMIT = 40;
const texts = new Map<string, Promise<string>>();

function readStored(path: string): Promise<string> {
  return fetch(path, { credentials: 'include' }).then((response) => {
    if (!response.ok) throw new Error(`HTTP ${response.status} for ${path}`);
    return response.text();
  });
}

/** The text of a file; stored files are fetched once and kept while recently used. */
export function readAttachmentText(attachment: MessageAttachment): Promise<string> {
  if (isLocalAttachment(attachment)) {
    const file = attachment as Partial<Blob>;
    return typeof file.text === 'function' ? file.text.call(attachment) : Promise.resolve('');
  }
  const path = attachment.path;
  let pending = texts.get(path);
  if (!pending) {
    pending = readStored(path);
    // A failed fetch is not kept, so the next draw tries again.
    pending.catch(() => texts.delete(path));
    texts.set(path, pending);
    if (texts.size > TEXT_CACHE_LIMIT) texts.delete(texts.keys().next().value as string);
  }
  return pending;
}

function save(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** Saves the file under its own name (a cross-origin link alone would ignore the name). */
export async function downloadAttachment(attachment: MessageAttachment): Promise<void> {
  const name = attachmentName(attachment) || 'file';
  if (isLocalAttachment(attachment)) {
    if (attachment instanceof Blob) save(attachment, name);
    return;
  }
  const response = await fetch(attachment.path, { credentials: 'include' });
  if (!response.ok) throw new Error(`HTTP ${response.status} for ${attachment.path}`);
  save(await response.blob(), name);
}
