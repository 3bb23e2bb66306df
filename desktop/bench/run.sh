#!/usr/bin/env bash
# Prints the host's figures beside their floors under Xvfb.
#   run.sh               executable size, window mapped, cold start to first paint, idle PSS (measure.mjs)
#   run.sh chat-memory   the window's memory at a busy chat route and its growth (chat-memory.mjs)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${KELVORA_BUILD_DIR:-$repo/build}"
exe="$build/desktop/kelvora-chat"
[ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
case "${1:-}" in
  chat-memory) exec timeout "${TIMEOUT:-1800}" xvfb-run -a -s "-screen 0 1280x900x24" node "$here/chat-memory.mjs" "$exe" "$build" ;;
  "") exec timeout "${TIMEOUT:-900}" xvfb-run -a -s "-screen 0 1280x900x24" node "$here/measure.mjs" "$exe" "${RUNS:-10}" ;;
  *) echo "bench: unknown bench '$1' (none or chat-memory)" >&2; exit 2 ;;
esac
