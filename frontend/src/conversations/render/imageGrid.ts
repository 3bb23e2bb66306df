// The image grid of a message: six columns, the last row filled by n mod 3.

export const GRID_MAX_WIDTH = 550;

export interface GridCell {
  /** Columns of the six-column grid. */
  span: 2 | 3 | 6;
  /** Fixed height in pixels, so rows have their size before any image loads. */
  height: 150 | 225 | 300;
}

const THIRD: GridCell = { span: 2, height: 150 };
const HALF: GridCell = { span: 3, height: 225 };
const FULL: GridCell = { span: 6, height: 300 };

export function imageGridCells(count: number): GridCell[] {
  const n = Math.max(0, Math.floor(count));
  const cells = Array.from({ length: n }, () => THIRD);
  if (n % 3 === 1) cells[n - 1] = FULL;
  else if (n % 3 === 2) cells.splice(n - 2, 2, HALF, HALF);
  return cells;
}
