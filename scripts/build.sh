#!/usr/bin/env bash
# Builds the client (frontend/dist), then the C++ tree that compiles it in.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"

if [ -f frontend/package.json ]; then
  echo "==> building the client"
  npm --prefix frontend run build --silent
fi

echo "==> building the host and the devserver"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-Release}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
