#!/usr/bin/env bash
# Prints the window's memory at the chat route with a long conversation open, beside the bare
# WebKitGTK view, and its growth while messages arrive (see chat-memory.mjs for the knobs).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${KELVORA_BUILD_DIR:-$repo/build}"
exe="$build/desktop/kelvora-chat"
[ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
exec timeout "${TIMEOUT:-1800}" xvfb-run -a -s "-screen 0 1280x900x24" node "$here/chat-memory.mjs" "$exe" "$build"
