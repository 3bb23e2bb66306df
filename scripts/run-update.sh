#!/usr/bin/env bash
# `make run-update`: `make run` with a local update server that offers the window a
# signed newer build, so the banner, the App Version tab, the download with its
# progress, the install and the restart into the new version can all be seen.
#
# The window comes from its own build folder (build-dev-update): its update manifest
# address points at https://127.0.0.1:$KELVORA_UPDATE_PORT, it trusts a local test CA
# and the public half of a signing key kept in that folder. Each run starts from a
# fresh copy of the current version, so the update can be watched again.
#   KELVORA_UPDATE_PORT (8788)  KELVORA_DEV_UPDATE_VERSION (the offered version, 99.0.0)
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
build="${KELVORA_DEV_UPDATE_BUILD_DIR:-build-dev-update}"
port="${KELVORA_UPDATE_PORT:-8788}"
offered="${KELVORA_DEV_UPDATE_VERSION:-99.0.0}"
current="$(sed -n 's/^set(KELVORA_VERSION "\([^"]*\)".*/\1/p' desktop/CMakeLists.txt)"
state="$repo/$build/dev-update"
mkdir -p "$state/www/desktop" "$state/bin"

if [ ! -f "$state/ca/server.pem" ] || [ -n "$(find "$state/ca/server.pem" -mmin +1440)" ]; then
  rm -rf "$state/ca"
  desktop/tests/update/support/make-test-ca.sh "$state/ca" >/dev/null
fi
# A signing key of this folder only: the repository's development key stays untouched.
export KELVORA_UPDATE_SIGNING_DIR="$state/signing"
export KELVORA_UPDATE_PUBLIC_KEY_FILE="$state/signing/public.key"
if [ ! -f "$KELVORA_UPDATE_PUBLIC_KEY_FILE" ]; then
  echo probe > "$state/probe"
  desktop/scripts/sign-update.sh "$state/probe" 0 >/dev/null 2>&1
fi

configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVORA_BUILD_DEVSERVER=OFF -DKELVORA_VERSION="$1" \
    -DKELVORA_UPDATE_MANIFEST_URL="https://127.0.0.1:$port/desktop/updates.json" \
    -DKELVORA_UPDATE_CA_BUNDLE="$state/ca/ca.pem" \
    -DKELVORA_UPDATE_PUBLIC_KEY="$(cat "$KELVORA_UPDATE_PUBLIC_KEY_FILE")" >/dev/null
}
echo "==> building the offered version $offered and the running version $current in $build"
configure "$offered"
cmake --build "$build" --target kelvora-chat -j2 >/dev/null
file="kelvora-chat-$offered-linux-amd64"
cp "$build/desktop/kelvora-chat" "$state/www/$file"
configure "$current"
cmake --build "$build" --target kelvora-chat kelvora_update_test_https -j2 >/dev/null
install -m 0755 "$build/desktop/kelvora-chat" "$state/bin/kelvora-chat"

size="$(stat -c %s "$state/www/$file")"
signature="$(desktop/scripts/sign-update.sh "$state/www/$file" "$offered" linux amd64)"
cat > "$state/www/desktop/updates.json" <<JSON
{"version": "$offered", "notes": "Development build", "pub_date": "$(date -u +%Y-%m-%dT%H:%M:%SZ)",
 "platforms": {"linux-amd64": {"url": "https://127.0.0.1:$port/$file", "size": $size, "signature": "$signature"}}}
JSON

# The server runs until its standard input closes: this script holds the other end,
# so it ends with the script however that ends.
rm -f "$state/server.stdin"
mkfifo "$state/server.stdin"
"$build/desktop/src/update/tests/kelvora_update_test_https" \
  "$state/ca/server.pem" "$state/ca/server.key" "$state/www" --port "$port" <"$state/server.stdin" >/dev/null &
exec 3>"$state/server.stdin"
echo "==> update server: https://127.0.0.1:$port/desktop/updates.json offers $offered to $state/bin/kelvora-chat ($current)"

KELVORA_DESKTOP="$state/bin/kelvora-chat" scripts/run.sh
