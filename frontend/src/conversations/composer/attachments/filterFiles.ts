// Which picked, dropped or pasted files may be attached, and how many were refused and why.

export const ALLOWED_ATTACHMENT_TYPES: ReadonlySet<string> = new Set([
  'image/png',
  'image/jpeg',
  'image/jpg',
  'image/heic',
  'application/pdf',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/msword',
  'text/plain',
  'video/mp4',
  'video/mkv',
  'video/avi',
  'video/quicktime',
  'video/wmv',
  'video/flv',
  'video/webm',
  'application/vnd.rar',
  'application/x-7z-compressed',
  'application/gzip',
  'application/x-tar',
]);

export const MAX_ATTACHMENT_BYTES = 104_857_600;
export const MAX_ATTACHMENT_MB = MAX_ATTACHMENT_BYTES / (1024 * 1024);

/** The file chooser's filter, same list as the check. */
export const ATTACHMENT_ACCEPT = [...ALLOWED_ATTACHMENT_TYPES].join(',');

export interface FileBatch<T> {
  accepted: T[];
  wrongTypeCount: number;
  tooLargeCount: number;
}

export function filterFiles<T extends { type: string; size: number }>(files: Iterable<T>): FileBatch<T> {
  const batch: FileBatch<T> = { accepted: [], wrongTypeCount: 0, tooLargeCount: 0 };
  for (const file of files) {
    if (!ALLOWED_ATTACHMENT_TYPES.has(file.type.toLowerCase())) batch.wrongTypeCount += 1;
    else if (file.size > MAX_ATTACHMENT_BYTES) batch.tooLargeCount += 1;
    else batch.accepted.push(file);
  }
  return batch;
}
