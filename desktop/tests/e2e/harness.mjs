// What every desktop end-to-end script shares: a reporter whose closing line is
// "N passed, N failed", and a look-up of the processes running one executable.
import fs from 'node:fs';

export function createReport() {
  let passed = 0;
  let failed = 0;
  return {
    async check(name, body) {
      try {
        await body();
        passed += 1;
        console.log(`ok - ${name}`);
      } catch (error) {
        failed += 1;
        console.log(`not ok - ${name}: ${error.message}`);
      }
    },
    // Counted as neither passed nor failed: the run cannot prove it here.
    skip(name, reason) {
      console.log(`skip - ${name}: ${reason}`);
    },
    fail(name, message) {
      failed += 1;
      console.log(`not ok - ${name}: ${message}`);
    },
    finish() {
      console.log(`${passed} passed, ${failed} failed`);
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}

// Process ids whose executable is exactly `file`.
export function processesOf(file) {
  return fs.readdirSync('/proc').filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return fs.readlinkSync(`/proc/${pid}/exe`) === file;
    } catch {
      return false;
    }
  });
}
