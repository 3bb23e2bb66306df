#!/usr/bin/env bash
# Signs an update file for the manifest's "signature" member.
#
#   desktop/scripts/sign-update.sh <file> <version> [platform] [arch]
#
# The signature is Ed25519 over "<app> <platform>-<arch> <version> <sha256 hex>".
# On first use a development key pair is made under
#   ${KELVORA_UPDATE_SIGNING_DIR:-${XDG_CONFIG_HOME:-~/.config}/kelvora-chat/update-signing}
# (the private key never leaves that folder) and its public key is written to
# ${KELVORA_UPDATE_PUBLIC_KEY_FILE:-desktop/keys/dev-update-public.key}, which
# builds read by default. Prints the base64 signature on standard output.
set -euo pipefail

usage() { echo "usage: $0 <file> <version> [platform=linux] [arch=amd64]" >&2; exit 2; }
[ $# -ge 2 ] && [ $# -le 4 ] || usage
file="$1" version="$2" platform="${3:-linux}" arch="${4:-amd64}"
app="${KELVORA_UPDATE_APP_NAME:-Kelvora-Chat}"
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 1; }
case "$version$platform$arch" in *[[:space:]]*) echo "version, platform and arch take no spaces" >&2; exit 1;; esac

repo="$(cd "$(dirname "$0")/../.." && pwd)"
key_dir="${KELVORA_UPDATE_SIGNING_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/kelvora-chat/update-signing}"
public_out="${KELVORA_UPDATE_PUBLIC_KEY_FILE:-$repo/desktop/keys/dev-update-public.key}"
private="$key_dir/private.pem"

# The raw 32-byte public key is the tail of its DER form.
public_base64() { openssl pkey -in "$private" -pubout -outform DER | tail -c 32 | base64 -w0; }

if [ ! -f "$private" ]; then
  mkdir -p "$key_dir"
  chmod 700 "$key_dir"
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$private")
  echo "made a development update key pair in $key_dir" >&2
fi
mkdir -p "$(dirname "$public_out")"
key="$(public_base64)"
if [ "$(cat "$public_out" 2>/dev/null || true)" != "$key" ]; then
  printf '%s\n' "$key" > "$public_out"
  echo "wrote the public key to $public_out" >&2
fi

digest="$(openssl dgst -sha256 -r "$file" | cut -d' ' -f1)"
message="$(mktemp)"
trap 'rm -f "$message"' EXIT
printf '%s %s-%s %s %s' "$app" "$platform" "$arch" "$version" "$digest" > "$message"
openssl pkeyutl -sign -inkey "$private" -rawin -in "$message" | base64 -w0
echo
