// Page half of the native bridge: every bound method becomes a function under
// window.go that returns a promise. Calls travel as JSON text in window events
// to the host's relay, which only exists in the app's own top-level page.
(function installBridge(bindings) {
  'use strict';
  if (window.top !== window || (window.go && window.go.__kelvoraBridge)) return;

  const pending = new Map();
  let nextId = 1;

  window.addEventListener('kelvora:bridge-reply', (event) => {
    let reply;
    try {
      reply = JSON.parse(event.detail);
    } catch {
      return;
    }
    const waiter = pending.get(reply.id);
    if (!waiter) return;
    pending.delete(reply.id);
    if (reply.status === 0) waiter.resolve(reply.result);
    else waiter.reject(new Error(String(reply.error)));
  });

  function call(name, args) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      window.dispatchEvent(new CustomEvent('kelvora:bridge-call', { detail: JSON.stringify({ id, name, args }) }));
    });
  }

  const go = { __kelvoraBridge: true };
  for (const binding of bindings) {
    const parts = binding.split('.');
    let node = go;
    for (const part of parts.slice(0, -1)) node = node[part] = node[part] || {};
    node[parts[parts.length - 1]] = (...args) => call(binding, args);
  }
  window.go = go;
})
