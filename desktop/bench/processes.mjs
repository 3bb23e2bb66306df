// The host's processes as the benches read them from /proc.
import fs from 'node:fs';
import path from 'node:path';

/** The running process whose executable is `binary` (the host started by WebKitWebDriver has no handle of ours). */
export function pidOfExecutable(binary) {
  const real = fs.realpathSync(binary);
  return fs
    .readdirSync('/proc')
    .filter((p) => /^\d+$/.test(p))
    .map(Number)
    .find((p) => {
      try {
        return fs.readlinkSync(`/proc/${p}/exe`) === real;
      } catch {
        return false;
      }
    });
}

/** `root` and every process below it (the web engine's processes are the host's children). */
export function processTree(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const found = [root];
  for (let i = 0; i < found.length; i += 1) for (const [pid, parent] of parents) if (parent === found[i]) found.push(pid);
  return found;
}

/** PSS (kB) of each process of the tree, largest first, with the executable's name. */
export function treePss(root) {
  const each = [];
  for (const pid of processTree(root)) {
    try {
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
      each.push({ pid, name: path.basename(fs.readlinkSync(`/proc/${pid}/exe`)), pss });
    } catch {
      // gone meanwhile
    }
  }
  return { total: each.reduce((sum, p) => sum + p.pss, 0), each: each.sort((a, b) => b.pss - a.pss) };
}
