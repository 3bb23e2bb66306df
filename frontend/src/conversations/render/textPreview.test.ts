import { describe, expect, it } from 'vitest';
import { nonBlankLines, previewView } from './textPreview';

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
