import { describe, expect, it } from 'vitest';
import { formatAttachmentSize, isTextAttachment, splitAttachments } from './files';

describe('file sizes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.00 KB'],
    [1536, '1.50 KB'],
    [1048575, '1024.00 KB'],
    [1048576, '1.00 MB'],
    [104857600, '100.00 MB'],
    [undefined, '0 B'],
    [Number.NaN, '0 B'],
  ])('%s bytes', (bytes, expected) => {
    expect(formatAttachmentSize(bytes)).toBe(expected);
  });
});

describe('attachments', () => {
  it.each([
    [{ path: '/f/notes.bin', mime_type: 'text/plain' }, true],
    [{ path: '/f/NOTES.TXT', mime_type: 'application/octet-stream' }, true],
    [{ name: 'pasted-text-1.txt', type: 'text/plain', size: 5 }, true],
    [{ path: '/f/a.pdf', mime_type: 'application/pdf' }, false],
  ])('%j is a text file: %s', (attachment, expected) => {
    expect(isTextAttachment(attachment)).toBe(expected);
  });

  it('splits images, text files and other files', () => {
    const split = splitAttachments([{ path: '/a.png' }, { path: '/b.txt' }, { path: '/c.pdf' }, { path: '/d.jpg' }]);
    expect([split.images.length, split.texts.length, split.files.length]).toEqual([2, 1, 1]);
  });
});
