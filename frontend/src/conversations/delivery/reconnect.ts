// What the pane calls when the connection comes back. The outbox puts its check here when it
// loads (with the composer), so the chat route does not carry the outbox for it.
let handler: (() => void) | null = null;

export function setReconnectHandler(next: () => void): void {
  handler = next;
}

/** The connection is back after a drop: unanswered messages are looked up on the server. */
export function afterReconnect(): void {
  handler?.();
}
