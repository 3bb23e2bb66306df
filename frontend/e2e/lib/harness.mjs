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

/** One run of a test: 'passed', 'skipped' or the error it failed with. */
async function attempt(entry, context, timeoutMs) {
  let timer;
  try {
    await Promise.race([
      entry.fn(context),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`timed out after ${timeoutMs} ms`)), timeoutMs);
      }),
    ]);
    return { outcome: 'passed' };
  } catch (error) {
    if (error instanceof Skip) return { outcome: 'skipped', reason: error.message };
    return { outcome: 'failed', error };
  } finally {
    clearTimeout(timer);
    await context.afterEach?.();
  }
}

const describe = (error) => String(error?.stack ?? error).split('\n').slice(0, 6).join('\n      ');

// A test that hangs is stopped after two minutes; the limit is a net for hangs, not a measure of speed,
// so it leaves room for a loaded machine.
//
// `retries`: a failed test is run again up to this many times (in CI, once: two browsers, a media
// relay and a notification bus on two shared cores leave some timing to chance). The first failure
// is still printed in full, and every test that passed only on a later attempt is named in `flaky`
// for the summary, so an intermittent fault is reported rather than hidden.
export async function runAll(context, { timeoutMs = 120_000, filter, repeat = 1, retries = 0 } = {}) {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  const flaky = [];
  const chosen = tests.filter((entry) => !filter || entry.name.includes(filter));
  // Running the chosen tests several times over is how an intermittent failure is chased.
  for (const entry of Array.from({ length: repeat }, () => chosen).flat()) {
    const started = Date.now();
    let result = await attempt(entry, context, timeoutMs);
    let lateAttempt = false;
    for (let again = 1; result.outcome === 'failed' && again <= retries; again += 1) {
      console.log(`  ! ${entry.name} failed on attempt ${again}, running it again\n      ${describe(result.error)}`);
      result = await attempt(entry, context, timeoutMs);
      lateAttempt = result.outcome === 'passed';
    }
    if (lateAttempt) flaky.push(entry.name);
    if (result.outcome === 'passed') {
      passed += 1;
      console.log(`  ✓ ${entry.name} (${Date.now() - started} ms)${lateAttempt ? ' — passed only on a later attempt' : ''}`);
    } else if (result.outcome === 'skipped') {
      skipped += 1;
      console.log(`  - ${entry.name} (skipped: ${result.reason})`);
    } else {
      failed += 1;
      console.log(`  ✗ ${entry.name}\n      ${describe(result.error)}`);
    }
  }
  return { passed, failed, skipped, flaky };
}
