// Attachment facts the rows show: sizes, extensions, badge colours and which files preview as text.
import { attachmentName, isImageAttachment, isLocalAttachment } from '../model/timeline';
import type { MessageAttachment } from '../model/types';

export { attachmentName, attachmentSize, isImageAttachment, isLocalAttachment } from '../model/timeline';

const KIB = 1024;
const MIB = 1024 * 1024;

/** "512 B", "1.50 KB", "2.00 MB". */
export function formatAttachmentSize(bytes: number | null | undefined): string {
  const size = typeof bytes === 'number' && Number.isFinite(bytes) && bytes > 0 ? bytes : 0;
  if (size < KIB) return `${Math.round(size)} B`;
  if (size < MIB) return `${(size / KIB).toFixed(2)} KB`;
  return `${(size / MIB).toFixed(2)} MB`;
}

export function attachmentMime(attachment: MessageAttachment): string {
  return ((isLocalAttachment(attachment) ? attachment.type : attachment.mime_type) ?? '').toLowerCase();
}

export function isTextAttachment(attachment: MessageAttachment): boolean {
  return attachmentMime(attachment) === 'text/plain' || attachmentName(attachment).toLowerCase().endsWith('.txt');
}

export function fileExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 && dot < name.length - 1 ? name.slice(dot + 1).toUpperCase().slice(0, 4) : 'FILE';
}

export type BadgeTone = 'pdf' | 'word' | 'text' | 'video' | 'archive' | 'image' | 'other';

const TONES: [RegExp, BadgeTone][] = [
  [/^application\/pdf$/, 'pdf'],
  [/wordprocessingml|msword/, 'word'],
  [/^text\//, 'text'],
  [/^video\//, 'video'],
  [/rar|7z|zip|gzip|tar/, 'archive'],
  [/^image\//, 'image'],
];

export function badgeTone(mime: string): BadgeTone {
  return TONES.find(([pattern]) => pattern.test(mime))?.[1] ?? 'other';
}

/** Tailwind classes per tone; both themes read well on these solid fills. */
export const BADGE_CLASSES: Record<BadgeTone, string> = {
  pdf: 'bg-red-600 text-white',
  word: 'bg-blue-600 text-white',
  text: 'bg-slate-600 text-white',
  video: 'bg-violet-600 text-white',
  archive: 'bg-amber-700 text-white',
  image: 'bg-emerald-700 text-white',
  other: 'bg-zinc-600 text-white',
};

export interface SplitAttachments {
  images: MessageAttachment[];
  texts: MessageAttachment[];
  files: MessageAttachment[];
}

export function splitAttachments(list: readonly MessageAttachment[] | null | undefined): SplitAttachments {
  const out: SplitAttachments = { images: [], texts: [], files: [] };
  for (const attachment of list ?? []) {
    if (!attachment) continue;
    if (isImageAttachment(attachment)) out.images.push(attachment);
    else if (isTextAttachment(attachment)) out.texts.push(attachment);
    else out.files.push(attachment);
  }
  return out;
}
