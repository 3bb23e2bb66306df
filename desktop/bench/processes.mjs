// The host's processes as the benches read them from /proc.
import fs from 'node:fs';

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
