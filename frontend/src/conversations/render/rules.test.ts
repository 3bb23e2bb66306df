import { describe, expect, it } from 'vitest';
import { needsDaySeparator, startsBlock } from './grouping';
import { formatFileSize, isTextAttachment, splitAttachments } from './files';
import { imageGridCells } from './imageGrid';
import { nonBlankLines, previewView } from './textPreview';
import { dayLabel } from '../../foundation/preferences/dayLabel';
import { blockTime, cachedDayLabel, clockTime, numericDate } from './times';

// Local times, so the day rules are checked in the machine's own zone.
const at = (y: number, mo: number, d: number, h = 12, mi = 0, s = 0) => new Date(y, mo - 1, d, h, mi, s).toISOString();
const msg = (sender: string, created_at: string, extra: Record<string, unknown> = {}) => ({ id: '1', sender_id: sender, created_at, ...extra });

describe('sender blocks', () => {
  const base = at(2026, 3, 10, 10, 0, 0);
  it.each([
    ['the first message', msg('a', base), null, true],
    ['same sender 299 s later', msg('a', at(2026, 3, 10, 10, 4, 59)), msg('a', base), false],
    ['same sender 300 s later', msg('a', at(2026, 3, 10, 10, 5, 0)), msg('a', base), false],
    ['same sender 301 s later', msg('a', at(2026, 3, 10, 10, 5, 1)), msg('a', base), true],
    ['another sender', msg('b', at(2026, 3, 10, 10, 0, 5)), msg('a', base), true],
    ['sender id as number and text', msg('7', at(2026, 3, 10, 10, 0, 5)), { ...msg('a', base), sender_id: 7 }, false],
    ['a reply a second later', msg('a', at(2026, 3, 10, 10, 0, 1), { reply_to: { id: '9' } }), msg('a', base), true],
    ['a reply without an id', msg('a', at(2026, 3, 10, 10, 0, 1), { reply_to: { id: '' } }), msg('a', base), false],
    ['a system message', msg('a', at(2026, 3, 10, 10, 0, 1), { is_system_message: true }), msg('a', base), true],
    ['after a system message', msg('a', at(2026, 3, 10, 10, 0, 1)), msg('a', base, { is_system_message: true }), true],
    ['across midnight', msg('a', at(2026, 3, 11, 0, 1)), msg('a', at(2026, 3, 10, 23, 59)), true],
  ])('%s', (_name, message, previous, expected) => {
    expect(startsBlock(message, previous)).toBe(expected);
  });
});

describe('day separators', () => {
  it.each([
    ['the first message', msg('a', at(2026, 3, 10)), null, true],
    ['same day', msg('a', at(2026, 3, 10, 23, 59)), msg('a', at(2026, 3, 10, 0, 0)), false],
    ['across midnight, a minute apart', msg('a', at(2026, 3, 11, 0, 0, 30)), msg('a', at(2026, 3, 10, 23, 59, 30)), true],
    ['same day number, another month', msg('a', at(2026, 4, 10)), msg('a', at(2026, 3, 10)), true],
    ['no readable time', msg('a', 'not a time'), msg('a', at(2026, 3, 10)), false],
  ])('%s', (_name, message, previous, expected) => {
    expect(needsDaySeparator(message, previous)).toBe(expected);
  });
});

describe('times', () => {
  const yesterday = (time: string) => `Y, ${time}`;
  const now = new Date(2026, 2, 10, 15, 0);
  it.each([
    [new Date(2026, 2, 10, 9, 5), 'en', '09:05 AM'],
    [new Date(2026, 2, 10, 0, 7), 'en', '12:07 AM'],
    [new Date(2026, 2, 10, 12, 30), 'en', '12:30 PM'],
    [new Date(2026, 2, 10, 21, 45), 'ar', '09:45 م'],
    [new Date(2026, 2, 10, 6, 0), 'ar', '06:00 ص'],
  ] as const)('%s in %s', (date, language, expected) => {
    expect(clockTime(date, language)).toBe(expected);
  });

  it.each([
    ['today', new Date(2026, 2, 10, 9, 5), 'en', false, '09:05 AM'],
    ['yesterday', new Date(2026, 2, 9, 23, 59), 'en', false, 'Y, 11:59 PM'],
    ['yesterday across a month', new Date(2026, 1, 28, 8, 0), 'en', false, '02/28/2026, 08:00 AM'],
    ['older, English', new Date(2026, 0, 4, 14, 2), 'en', false, '01/04/2026, 02:02 PM'],
    ['older, Arabic', new Date(2026, 0, 4, 14, 2), 'ar', false, '2026/01/04, 02:02 م'],
    ['older, Hijri English', new Date(2026, 0, 4, 14, 2), 'en', true, '07/15/1447, 02:02 PM'],
    ['older, Hijri Arabic', new Date(2026, 0, 4, 14, 2), 'ar', true, '1447/07/15, 02:02 م'],
  ] as const)('%s', (_name, date, language, showHijri, expected) => {
    expect(blockTime(date, now, { language, showHijri, yesterday })).toBe(expected);
  });

  it('yesterday at the first of a month', () => {
    expect(blockTime(new Date(2026, 1, 28, 8, 0), new Date(2026, 2, 1, 9), { language: 'en', showHijri: false, yesterday })).toBe('Y, 08:00 AM');
  });

  it('pads the Hijri date', () => {
    expect(numericDate(new Date(2026, 2, 20, 12), 'en', true)).toMatch(/^\d{2}\/\d{2}\/14\d{2}$/);
  });
});

describe('image grid', () => {
  const spans = (n: number) => imageGridCells(n).map((cell) => `${cell.span}:${cell.height}`).join(' ');
  it.each([
    [0, ''],
    [1, '6:300'],
    [2, '3:225 3:225'],
    [3, '2:150 2:150 2:150'],
    [4, '2:150 2:150 2:150 6:300'],
    [5, '2:150 2:150 2:150 3:225 3:225'],
    [7, '2:150 2:150 2:150 2:150 2:150 2:150 6:300'],
  ])('%i images', (n, expected) => {
    expect(spans(n)).toBe(expected);
  });
});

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
    expect(formatFileSize(bytes)).toBe(expected);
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

describe('text preview', () => {
  const six = 'one\n\ntwo\n   \nthree\r\nfour\nfive\nsix\n';
  it('drops blank lines', () => {
    expect(nonBlankLines(six)).toEqual(['one', 'two', 'three', 'four', 'five', 'six']);
  });

  it('shows four lines collapsed and all six expanded', () => {
    const lines = nonBlankLines(six);
    expect(previewView(lines, false)).toEqual({ lines: ['one', 'two', 'three', 'four...'], linesLeft: 0, canToggle: true });
    expect(previewView(lines, true)).toEqual({ lines, linesLeft: 0, canToggle: true });
  });

  it('cuts the fourth line to 100 characters', () => {
    const long = 'x'.repeat(150);
    expect(previewView(['a', 'b', 'c', long, 'e'], false).lines[3]).toBe(`${'x'.repeat(100)}...`);
  });

  it('offers no toggle for four short lines and leaves them whole', () => {
    expect(previewView(['a', 'b', 'c', 'd'], false)).toEqual({ lines: ['a', 'b', 'c', 'd'], linesLeft: 0, canToggle: false });
  });

  it('shows 100 lines expanded and counts the rest', () => {
    const lines = Array.from({ length: 130 }, (_, i) => `line ${i + 1}`);
    const view = previewView(lines, true);
    expect([view.lines.length, view.lines[99], view.linesLeft]).toEqual([100, 'line 100', 30]);
  });
});

describe('cached calendar labels', () => {
  it.each([
    [new Date(2026, 0, 4, 9), 'en', true],
    [new Date(2026, 0, 4, 23), 'ar', true],
    [new Date(2026, 0, 4, 9), 'en', false],
  ] as const)('%s %s Hijri %s matches the foundation label', (date, language, hijri) => {
    expect(cachedDayLabel(date, language, hijri)).toBe(dayLabel(date, language, hijri));
    expect(cachedDayLabel(date, language, hijri)).toBe(dayLabel(date, language, hijri));
  });
});
