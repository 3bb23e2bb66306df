// The chat route's start-up JavaScript without a browser: the gzipped size of every chunk the
// entry, the chat route bundle and the pieces loaded at start (listener sets, the Socket.IO
// client, sign-out) import statically, read from the build's manifest. Load does not move it.
// Usage: npx vite build --mode test --outDir /tmp/kc --manifest && node bench/route-chunks.mjs /tmp/kc
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
const dir = process.argv[2];
const manifest = JSON.parse(readFileSync(`${dir}/.vite/manifest.json`, 'utf8'));
const roots = process.argv.length > 3 ? process.argv.slice(3) : ['index.html', 'src/app/chat.bundle.tsx', 'ConversationListeners', 'src/app/RootView.tsx', 'src/app/routes-loader', 'useLogout', 'authPortal', 'socket.io-client'];
const seen = new Set();
const visit = (key) => {
  const entry = manifest[key];
  if (!entry || seen.has(entry.file)) return;
  seen.add(entry.file);
  for (const dep of entry.imports ?? []) visit(dep);
};
for (const root of roots) {
  const key = Object.keys(manifest).find((k) => k.includes(root) || manifest[k].file.includes(root));
  if (!key) { console.log('no', root); continue; }
  visit(key);
}
let total = 0;
const rows = [...seen].map((file) => [gzipSync(readFileSync(`${dir}/${file}`)).length, file]).sort((a, b) => b[0] - a[0]);
for (const [size, file] of rows) { total += size; console.log(String(size).padStart(7), file); }
console.log('total', (total / 1024).toFixed(1), 'KB');
