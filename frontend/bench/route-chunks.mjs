// Start-up JavaScript without a browser, from the build's manifest (load does not move it): the
// gzipped size of every chunk imported statically by the entry and the pieces each view loads at
// start. Two sets: before the sign-in view (entry, root, the sign-in bundle) and before the chat
// route (entry, root, workspace frame, chat bundle, listener sets, Socket.IO client, sign-out).
// Usage: npx vite build --mode test --outDir /tmp/kc --manifest && node bench/route-chunks.mjs /tmp/kc [roots...]
//        (roots given: one set of those; otherwise both sets, chat route listed chunk by chunk)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
const dir = process.argv[2];
const manifest = JSON.parse(readFileSync(`${dir}/.vite/manifest.json`, 'utf8'));
const SIGN_IN = ['index.html', 'src/app/RootView.tsx', 'src/app/routes-loader', 'src/app/auth.bundle.tsx'];
const CHAT = ['index.html', 'src/app/chat.bundle.tsx', 'src/app/WorkspaceLayout.tsx', 'ConversationListeners', 'src/app/RootView.tsx', 'src/app/routes-loader', 'useLogout', 'authPortal', 'socket.io-client'];

function closure(roots) {
  const seen = new Set();
  const visit = (key) => {
    const entry = manifest[key];
    if (!entry || seen.has(entry.file)) return;
    seen.add(entry.file);
    for (const dep of entry.imports ?? []) visit(dep);
  };
  for (const root of roots) {
    const key = Object.keys(manifest).find((k) => k.includes(root) || manifest[k].file.includes(root));
    if (!key) console.log('no', root);
    else visit(key);
  }
  return [...seen].map((file) => [gzipSync(readFileSync(`${dir}/${file}`)).length, file]).sort((a, b) => b[0] - a[0]);
}

const kb = (rows) => (rows.reduce((sum, [size]) => sum + size, 0) / 1024).toFixed(1);
const given = process.argv.slice(3);
const listed = closure(given.length ? given : CHAT);
for (const [size, file] of listed) console.log(String(size).padStart(7), file);
if (given.length) console.log('total', kb(listed), 'KB');
else {
  console.log(`before the chat route: ${kb(listed)} KB gz (budget 320 KB)`);
  console.log(`before the sign-in view: ${kb(closure(SIGN_IN))} KB gz (budget 200 KB)`);
}
