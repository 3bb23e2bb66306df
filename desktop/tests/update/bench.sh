#!/usr/bin/env bash
# Download benchmark of the update service: a 1 GiB update from a loopback
# HTTPS server (its own process), unsigned and signed. Prints throughput, peak
# memory growth above idle and the progress-event rate.
#   desktop/tests/update/bench.sh [bytes]          (BUILD_DIR defaults to build-update)
#   desktop/tests/update/bench.sh --page [bytes]   the same download through the real host
#                                                  under Xvfb: what the page receives
set -euo pipefail
if [ "${1:-}" = "--page" ]; then
  KELVORA_UPDATE_E2E_BENCH_BYTES="${2:-1073741824}" exec "$(dirname "$0")/e2e.sh"
fi
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${BUILD_DIR:-$repo/build-update}"
case "$build" in /*) ;; *) build="$repo/$build";; esac
size="${1:-1073741824}"
cmake --build "$build" --target update_bench kelvora_update_test_https -j2 >/dev/null
bin="$build/desktop/src/update/tests"

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$here/support/make-test-ca.sh" "$work/ca" >/dev/null
mkdir -p "$work/www"
coproc SERVER { exec "$bin/kelvora_update_test_https" "$work/ca/server.pem" "$work/ca/server.key" "$work/www" --generate /big "$size"; }
server_pid=$SERVER_PID
read -r _ port <&"${SERVER[0]}"

for mode in unsigned signed; do
  # Diagnostics (one line per 32 KiB) go where a windowed app's stdout goes.
  "$bin/update_bench" "$port" "$work/ca/ca.pem" "$work/www" "$size" "$mode" >/dev/null
done
