#!/usr/bin/env node
// Import layers of the client: every import in src/ runs downward (foundation → realtime → session
// → features → app), features do not import each other, and no folders import each other round a
// loop. Run from frontend/: node tools/check-layers.mjs (npm run check:layers); part of `make test`.
// Exits 1 naming each offending import.
import { readFileSync, readdirSync, statSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', process.argv[2] ?? 'src');

// Higher rank may import lower rank; equal rank only inside the same top folder.
const LAYERS = [
  ['foundation', 0],
  ['realtime', 1],
  ['session', 2],
  ['conversations', 3],
  ['desktop', 3],
  ['calls', 3],
  ['notifications', 3],
  ['profile', 3],
  ['app', 4],
];
const rank = new Map(LAYERS);
// Folders outside the stack: styles are plain CSS; test helpers may be used by any test file.
const FREE = new Set(['styles']);
const TEST_HELPERS = 'test';

const isTestFile = (file) => /\.(test|bench)\.tsx?$/.test(file);

function walk(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path, out);
    else if (/\.(ts|tsx|mts|js|mjs)$/.test(name) && !name.endsWith('.d.ts')) out.push(path);
  }
  return out;
}

const SPECIFIER = /(?:^|[^\w$.])(?:import|export)\s*(?:type\s+)?(?:[\w*${}\s,]+?\s+from\s+)?['"]([^'"]+)['"]|import\(\s*['"]([^'"]+)['"]\s*\)/g;

function resolveImport(from, spec) {
  const base = resolve(dirname(from), spec.replace(/\?.*$/, ''));
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, join(base, 'index.ts'), join(base, 'index.tsx')]) {
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return base;
}

const topFolder = (file) => {
  const parts = relative(root, file).split(sep);
  return parts.length > 1 ? parts[0] : null; // null: a file at the top of src (not allowed to hide there)
};

const problems = [];
const folderEdges = new Map(); // folder -> Map(folder -> first import seen)

for (const file of walk(root)) {
  const text = readFileSync(file, 'utf8').replace(/\/\*[\s\S]*?\*\/|\/\/.*$/gm, '');
  const from = topFolder(file);
  for (const match of text.matchAll(SPECIFIER)) {
    const spec = match[1] ?? match[2];
    if (!spec.startsWith('.')) continue;
    const target = resolveImport(file, spec);
    const to = topFolder(target);
    const where = `${relative(root, file)} imports '${spec}'`;
    if (!target.startsWith(root + sep)) { problems.push(`${where}: reaches outside src/`); continue; }
    if (from === null || to === null) {
      problems.push(`${where}: files at the top of src/ belong to no layer; put them in a layer folder (app/, foundation/, …)`);
      continue;
    }
    if (from === to) continue;
    if (FREE.has(to)) continue;
    if (to === TEST_HELPERS) {
      if (!isTestFile(file) && from !== TEST_HELPERS) problems.push(`${where}: test helpers are for test files only`);
      continue;
    }
    // Test helpers stand on the whole client (the complete language tables come from app/).
    if (from === TEST_HELPERS) continue;
    const fromRank = rank.get(from);
    const toRank = rank.get(to);
    if (fromRank === undefined || toRank === undefined) {
      problems.push(`${where}: '${fromRank === undefined ? from : to}/' is not a known layer (add it to tools/check-layers.mjs)`);
      continue;
    }
    if (toRank > fromRank) problems.push(`${where}: ${from}/ may not import the higher layer ${to}/`);
    else if (toRank === fromRank) problems.push(`${where}: features do not import each other (${from}/ → ${to}/); go through app/ or a lower layer`);
    if (!folderEdges.has(from)) folderEdges.set(from, new Map());
    if (!folderEdges.get(from).has(to)) folderEdges.get(from).set(to, where);
  }
}

// Cycles between top folders (the rank rule alone rules them out; kept so a future
// exemption cannot quietly bring one back).
const state = new Map();
function visit(node, path) {
  state.set(node, 'open');
  for (const [next, where] of folderEdges.get(node) ?? []) {
    if (state.get(next) === 'open') {
      const loop = [...path.slice(path.indexOf(next)), node, next];
      problems.push(`import cycle between folders: ${loop.join(' → ')} (closing import: ${where})`);
    } else if (!state.has(next)) visit(next, [...path, node]);
  }
  state.set(node, 'done');
}
for (const node of folderEdges.keys()) if (!state.has(node)) visit(node, []);

const unique = [...new Set(problems)];
if (unique.length > 0) {
  console.error(`Import layers broken (${unique.length}); layers from the bottom: foundation → realtime → session → features (${LAYERS.filter(([, r]) => r === 3).map(([n]) => n).join(', ')}) → app`);
  for (const line of unique) console.error(`  ${line}`);
  process.exit(1);
}
console.log('Import layers: every import in src/ runs downward, no folder cycles.');
