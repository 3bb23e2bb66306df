#!/usr/bin/env bash
# Desktop end-to-end: drives the real kelvora-chat under Xvfb through WebKitWebDriver.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${KELVORA_BUILD_DIR:-$repo/build}"
exe="$build/desktop/kelvora-chat"

for tool in xvfb-run WebKitWebDriver node import xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop e2e: $tool is missing (see scripts/apt-packages.txt)"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
if [ ! -x "$exe" ]; then
  echo "desktop e2e: $exe is not built"
  echo "0 passed, 1 failed"
  exit 1
fi

# The call test signs a second member in through Chromium beside the window: room for it.
timeout 720 xvfb-run -a -s "-screen 0 1280x900x24" node "$here/e2e.mjs" "$exe" "$build"
