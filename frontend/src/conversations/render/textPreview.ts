// The inline preview of a text file: numbered non-blank lines, collapsed or expanded.

export const COLLAPSED_LINES = 4;
export const EXPANDED_LINES = 100;
export const CUT_LENGTH = 100;

export function nonBlankLines(text: string): string[] {
  return text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== '');
}

export interface PreviewView {
  /** Lines to show, numbered from 1. */
  lines: string[];
  /** Lines not shown when expanded (for "...(n lines left)"). */
  linesLeft: number;
  /** Whether "Expand" / "Collapse" is offered. */
  canToggle: boolean;
}

export function previewView(all: readonly string[], expanded: boolean): PreviewView {
  const canToggle = all.length > COLLAPSED_LINES;
  if (expanded && canToggle) {
    return { lines: all.slice(0, EXPANDED_LINES), linesLeft: Math.max(0, all.length - EXPANDED_LINES), canToggle };
  }
  const lines = all.slice(0, COLLAPSED_LINES);
  const last = lines.length - 1;
  // The last collapsed line hints that more follows, cut to a readable length.
  if (last === COLLAPSED_LINES - 1 && (canToggle || lines[last].length > CUT_LENGTH)) {
    lines[last] = `${lines[last].slice(0, CUT_LENGTH)}...`;
  }
  return { lines, linesLeft: 0, canToggle };
}
