#!/usr/bin/env bash
# Self-update end to end through the real desktop executable under Xvfb: the
# page checks a local HTTPS manifest, downloads a signed replacement build with
# progress, installs it, and the replacement starts and removes ".old".
#
# Builds its own copy of the host (default folder build-update-e2e) whose
# manifest address, trusted CA and update key point at this test's server, twice:
# the running version and a newer one that the test serves. With the devserver
# built (KELVORA_BUILD_DIR, default build) the page's update panel drives the flow
# in a signed-in window.
#   desktop/tests/update/e2e.sh            KELVORA_UPDATE_E2E_BUILD_DIR overrides the folder
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${KELVORA_UPDATE_E2E_BUILD_DIR:-$repo/build-update-e2e}"
case "$build" in /*) ;; *) build="$repo/$build";; esac
fixed="$build/update-e2e" # CA and signing key live here so the build settings stay stable

for tool in xvfb-run WebKitWebDriver node openssl cmake; do
  command -v "$tool" >/dev/null || { echo "update e2e: $tool is missing"; exit 1; }
done

mkdir -p "$fixed"
if [ ! -f "$fixed/ca/server.pem" ] || [ -n "$(find "$fixed/ca/server.pem" -mmin +1440)" ]; then
  rm -rf "$fixed/ca"
  "$here/support/make-test-ca.sh" "$fixed/ca" >/dev/null
fi
# A signing key for this build only (its private half stays in the build folder).
export KELVORA_UPDATE_SIGNING_DIR="$fixed/signing"
export KELVORA_UPDATE_PUBLIC_KEY_FILE="$fixed/signing/public.key"
if [ ! -f "$KELVORA_UPDATE_PUBLIC_KEY_FILE" ]; then
  echo probe > "$fixed/probe"
  "$repo/desktop/scripts/sign-update.sh" "$fixed/probe" 0 >/dev/null 2>&1
fi

port="$(node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")"
echo "update e2e: building the host for https://127.0.0.1:$port in $build"
configure() {
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVORA_BUILD_DEVSERVER=OFF -DKELVORA_VERSION="$1" \
    -DKELVORA_UPDATE_MANIFEST_URL="https://127.0.0.1:$port/desktop/updates.json" \
    -DKELVORA_UPDATE_CA_BUNDLE="$fixed/ca/ca.pem" \
    -DKELVORA_UPDATE_PUBLIC_KEY="$(cat "$KELVORA_UPDATE_PUBLIC_KEY_FILE")" >/dev/null
}
# Only the start-up unit carries the version, so the second build is a recompile and a link.
configure 1.32.0
cmake --build "$build" --target kelvora-chat -j2 >/dev/null
cp "$build/desktop/kelvora-chat" "$fixed/kelvora-chat-1.32.0"
configure 1.31.0
cmake --build "$build" --target kelvora-chat kelvora_update_test_https -j2 >/dev/null

devserver="${KELVORA_BUILD_DIR:-$repo/build}/devserver/kelvora-devserver"
timeout 300 xvfb-run -a -s "-screen 0 1280x900x24" \
  node "$here/e2e.mjs" "$build/desktop/kelvora-chat" "$fixed/kelvora-chat-1.32.0" \
  "$build/desktop/src/update/tests/kelvora_update_test_https" \
  "$fixed/ca" "$port" "$repo/desktop/scripts/sign-update.sh" "$build" "$devserver"
