// The event runtime: host events reach handlers subscribed by name. Its presence
// on window tells the client it runs inside the desktop host.
(function installRuntime() {
  'use strict';
  if (window.top !== window || window.runtime) return;

  const listeners = new Map(); // name -> [{ callback, remaining }]

  function remove(name, entry) {
    const list = listeners.get(name);
    if (!list) return;
    const index = list.indexOf(entry);
    if (index >= 0) list.splice(index, 1);
    if (list.length === 0) listeners.delete(name);
  }

  // maxCallbacks <= 0 (or missing) means no limit.
  function subscribe(name, callback, maxCallbacks) {
    if (typeof callback !== 'function') throw new TypeError('EventsOn: the handler must be a function');
    const entry = { callback, remaining: maxCallbacks > 0 ? maxCallbacks : -1 };
    if (!listeners.has(name)) listeners.set(name, []);
    listeners.get(name).push(entry);
    return () => remove(name, entry);
  }

  function dispatch(name, data) {
    const list = listeners.get(name);
    if (!list) return;
    for (const entry of list.slice()) {
      if (entry.remaining > 0 && --entry.remaining === 0) remove(name, entry);
      try {
        entry.callback(...data);
      } catch (error) {
        console.error(error);
      }
    }
  }

  window.addEventListener('kelvora:bridge-event', (event) => {
    let message;
    try {
      message = JSON.parse(event.detail);
    } catch {
      return;
    }
    if (typeof message.name === 'string') dispatch(message.name, [message.data]);
  });

  window.runtime = Object.freeze({
    EventsOn: (name, callback) => subscribe(name, callback, -1),
    EventsOnMultiple: subscribe,
    EventsOnce: (name, callback) => subscribe(name, callback, 1),
    EventsOff(name, ...moreNames) {
      for (const each of [name, ...moreNames]) listeners.delete(each);
    },
    EventsOffAll() {
      listeners.clear();
    },
    // Delivered to this page's own handlers only.
    EventsEmit(name, ...data) {
      dispatch(name, data);
    },
  });
})();
