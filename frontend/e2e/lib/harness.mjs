// A small runner: tests run one after another, each with its own browser profile.
import assert from 'node:assert/strict';

export { assert };

const tests = [];

export function test(name, fn, { needs } = {}) {
  tests.push({ name, fn, needs });
}

export class Skip extends Error {}
export const skip = (reason) => {
  throw new Skip(reason);
};

// A test that hangs is stopped after two minutes; the limit is a net for hangs, not a measure of speed,
// so it leaves room for a loaded machine.
export async function runAll(context, { timeoutMs = 120_000, filter, repeat = 1 } = {}) {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  const chosen = tests.filter((entry) => !filter || entry.name.includes(filter));
  // Running the chosen tests several times over is how an intermittent failure is chased.
  for (const entry of Array.from({ length: repeat }, () => chosen).flat()) {
    const started = Date.now();
    let timer;
    try {
      await Promise.race([
        entry.fn(context),
        new Promise((_, reject) => {
          timer = setTimeout(() => reject(new Error(`timed out after ${timeoutMs} ms`)), timeoutMs);
        }),
      ]);
      passed += 1;
      console.log(`  ✓ ${entry.name} (${Date.now() - started} ms)`);
    } catch (error) {
      if (error instanceof Skip) {
        skipped += 1;
        console.log(`  - ${entry.name} (skipped: ${error.message})`);
      } else {
        failed += 1;
        console.log(`  ✗ ${entry.name}\n      ${String(error?.stack ?? error).split('\n').slice(0, 6).join('\n      ')}`);
      }
    } finally {
      clearTimeout(timer);
      await context.afterEach?.();
    }
  }
  return { passed, failed, skipped };
}
