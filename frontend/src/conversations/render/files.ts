// Attachment facts the rows show: names, sizes, extensions, badge colours, images and text files.
import type { LocalAttachment, MessageAttachment, StoredAttachment } from '../model/types';

const KIB = 1024;
const MIB = 1024 * 1024;

/** "512 B", "1.50 KB", "2.00 MB". */
export function formatFileSize(bytes: number | null | undefined): string {
  const size = typeof bytes === 'number' && Number.isFinite(bytes) && bytes > 0 ? bytes : 0;
  if (size < KIB) return `${Math.round(size)} B`;
  if (size < MIB) return `${(size / KIB).toFixed(2)} KB`;
  return `${(size / MIB).toFixed(2)} MB`;
}

export function isLocalAttachment(attachment: MessageAttachment): attachment is LocalAttachment {
  return typeof (attachment as StoredAttachment).path !== 'string' && typeof (attachment as LocalAttachment).name === 'string';
}

function decode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** The last segment of the stored path (without query or fragment), or the local file's name. */
export function attachmentName(attachment: MessageAttachment): string {
  if (isLocalAttachment(attachment)) return attachment.name;
  const path = (attachment.path ?? '').split(/[?#]/)[0];
  const segment = path.split('/').filter(Boolean).pop() ?? '';
  return decode(segment) || attachment.name || '';
}

export function attachmentMime(attachment: MessageAttachment): string {
  return ((isLocalAttachment(attachment) ? attachment.type : attachment.mime_type) ?? '').toLowerCase();
}

export function attachmentSize(attachment: MessageAttachment): number {
  return (isLocalAttachment(attachment) ? attachment.size : attachment.file_size) ?? 0;
}

const IMAGE_PATH = /\.(jpe?g|png|gif|webp|svg)$/i;

/** Stored files are images by their path's ending; local files by their MIME type. */
export function isImageAttachment(attachment: MessageAttachment): boolean {
  if (isLocalAttachment(attachment)) return (attachment.type ?? '').toLowerCase().startsWith('image/');
  return IMAGE_PATH.test((attachment.path ?? '').split(/[?#]/)[0]);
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
  pdf: 'bg-red-500 text-white',
  word: 'bg-blue-600 text-white',
  text: 'bg-slate-500 text-white',
  video: 'bg-violet-500 text-white',
  archive: 'bg-amber-500 text-white',
  image: 'bg-emerald-500 text-white',
  other: 'bg-zinc-500 text-white',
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
