#!/usr/bin/env bash
# Starts the devserver with the demo data and opens the desktop window;
# without a display it serves the client to a browser instead.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
PORT="${KELVORA_PORT:-8787}"
DATA_DIR="${KELVORA_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/kelvora-devserver}"
DEVSERVER="$BUILD_DIR/devserver/kelvora-devserver"
DESKTOP="${KELVORA_DESKTOP:-$BUILD_DIR/desktop/kelvora-chat}"

server_pid=""
media_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$media_pid" ] && kill "$media_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# The development media service for calls; its room events go to the devserver's webhook.
MEDIA_PORT="${MEDIA_PORT:-7880}"
if [ -d mediaservice/node_modules ]; then
  MEDIA_PORT="$MEDIA_PORT" MEDIA_WEBHOOK_URL="${MEDIA_WEBHOOK_URL:-http://127.0.0.1:$PORT/__media/webhook}" \
    node mediaservice/src/main.mjs &
  media_pid=$!
fi

if [ -x "$DEVSERVER" ]; then
  mkdir -p "$DATA_DIR"
  "$DEVSERVER" --port "$PORT" --data-dir "$DATA_DIR" --seed demo --client-dir frontend/dist \
    --allowed-origin "http://kelvora.localhost:34115" &
  server_pid=$!
  for _ in $(seq 1 50); do
    curl -fsS -o /dev/null "http://127.0.0.1:$PORT/healthz" 2>/dev/null && break
    sleep 0.1
  done
fi

cat <<MSG

  Kelvora Chat
  Demo sign-in: owner@demo.test or member@demo.test, password Demo#2026pass
  (a first sign-in on a new device asks for the e-mailed code; the devserver prints it)

MSG

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$DESKTOP" ]; then
  "$DESKTOP"
else
  echo "  No display found: open http://localhost:$PORT in a browser."
  echo "  Press Ctrl+C to stop."
  if [ -n "$server_pid" ]; then wait "$server_pid"; else sleep infinity; fi
fi
