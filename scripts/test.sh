#!/usr/bin/env bash
# Runs every suite, keeps going after a failure, and fails if any suite failed.
set -uo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-build}"
export KELVORA_BUILD_DIR="$PWD/$BUILD_DIR"

failed=()
# Each suite's output is also kept, so the names of failing (and flaky) tests can be repeated at the
# very end: a CI log is often read from its tail only.
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
suite() {
  local name="$1"; shift
  echo
  echo "================ $name ================"
  if "$@" 2>&1 | tee "$logs/current.log"; then echo "---- $name: ok"; else echo "---- $name: FAILED"; failed+=("$name"); fi
  mv "$logs/current.log" "$logs/$name.log"
}
has_script() { [ -f "$1/package.json" ] && node -e "process.exit(require('./$1/package.json').scripts?.['$2']?0:1)"; }

suite "C++ (ctest)" ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
if has_script frontend check:layers; then suite "client import layers" npm --prefix frontend run --silent check:layers; fi
if has_script frontend test:unit; then suite "client unit (vitest)" npm --prefix frontend run --silent test:unit; fi
if has_script mediaservice test; then suite "media service" npm --prefix mediaservice run --silent test; fi
if has_script devserver/tests/js test; then suite "devserver conformance" npm --prefix devserver/tests/js run --silent test; fi
if has_script frontend test:e2e; then suite "browser end-to-end" npm --prefix frontend run --silent test:e2e; fi
if [ -x desktop/tests/e2e/run.sh ]; then suite "desktop end-to-end" desktop/tests/e2e/run.sh; fi
if [ -x desktop/tests/update/e2e.sh ]; then
  suite "desktop self-update end-to-end" env KELVORA_UPDATE_E2E_BUILD_DIR="$BUILD_DIR-update-e2e" desktop/tests/update/e2e.sh
fi

echo
grep -ah '^flaky' "$logs"/*.log 2>/dev/null
for name in "${failed[@]}"; do
  echo "---- what failed in $name:"
  grep -aE '✗|^not ok|FAILED|failed on attempt' "$logs/$name.log" | head -40
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
