// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { filterFiles, MAX_ATTACHMENT_BYTES } from './filterFiles';

describe('filtering attached files', () => {
  const file = (type: string, size: number) => ({ type, size });
  it.each([
    ['an image, a program and a 150 MiB PDF', [file('image/png', 10), file('application/x-msdownload', 10), file('application/pdf', 150 * 1024 * 1024)], 1, 1, 1],
    ['exactly 100 MiB is allowed', [file('video/mp4', MAX_ATTACHMENT_BYTES)], 1, 0, 0],
    ['one byte more is too large', [file('video/mp4', MAX_ATTACHMENT_BYTES + 1)], 0, 0, 1],
    ['a file without a type is refused', [file('', 10)], 0, 1, 0],
    ['a wrong type is counted as such even when also too large', [file('application/zip', MAX_ATTACHMENT_BYTES * 2)], 0, 1, 0],
    ['upper-case types match', [file('IMAGE/JPEG', 10), file('text/plain', 0)], 2, 0, 0],
  ])('%s', (_case, files, accepted, wrongType, tooLarge) => {
    const batch = filterFiles(files);
    expect([batch.accepted.length, batch.wrongTypeCount, batch.tooLargeCount]).toEqual([accepted, wrongType, tooLarge]);
  });

  it('keeps the accepted files in the order given', () => {
    const a = file('image/png', 1);
    const b = file('application/pdf', 2);
    expect(filterFiles([a, file('x/y', 1), b]).accepted).toEqual([a, b]);
  });
});
