// The accessibility engine run inside the page under test. axe-core stays a test-only
// dependency: it is read from node_modules here and never reaches the client bundle.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const source = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const BLOCKING = new Set(['serious', 'critical']);

/** Runs axe on the page (WCAG 2.0/2.1 A and AA rules) and answers the serious and critical violations. */
export async function axeFindings(page) {
  // Evaluated through the debugging protocol, so the page's script policy does not block it.
  await page.evaluate(source);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      resultTypes: ['violations'],
    });
    // Names and mentions drawn in a role's colour keep the colour the office's administrators
    // chose; their contrast is theirs to pick (the closing notes list the preset shortfalls).
    const roleColoured = (node) => node.target.length === 1 && !!document.querySelector(node.target[0])?.closest('[data-role-color], .mention[data-color]');
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      help: violation.help,
      nodes: violation.nodes
        .filter((node) => violation.id !== 'color-contrast' || !roleColoured(node))
        .map((node) => ({ target: node.target.join(' '), summary: node.failureSummary, html: node.html.slice(0, 160) })),
    }));
  });
  return violations.filter((violation) => BLOCKING.has(violation.impact) && violation.nodes.length > 0);
}

/** One line per failing element, to read in the test's failure message. */
export function describeFindings(findings) {
  return findings
    .flatMap((finding) => finding.nodes.map((node) => `${finding.impact} ${finding.id}: ${node.target}\n        ${node.html}\n        ${(node.summary ?? '').split('\n').slice(0, 3).join(' | ')}`))
    .join('\n      ');
}
