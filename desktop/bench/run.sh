#!/usr/bin/env bash
# Prints the host's figures: executable size, cold start to first paint under
# Xvfb (median of 10), and PSS of the host and its web processes at idle.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${KELVORA_BUILD_DIR:-$repo/build}"
exe="$build/desktop/kelvora-chat"
[ -x "$exe" ] || { echo "bench: $exe is not built" >&2; exit 1; }
exec timeout "${TIMEOUT:-900}" xvfb-run -a -s "-screen 0 1280x900x24" node "$here/measure.mjs" "$exe" "${RUNS:-10}"
