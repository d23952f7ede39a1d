#!/usr/bin/env bash
# The Windows part of CI, after the Debian part: cross-builds and packages
# (package.sh), runs the Windows build's tests under Wine (ctest) and tests the
# setup and the portable zip (test-delivery.sh), each step timed. Skipped, and
# said so, when Qt for Windows is not at hand.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${RANGELEDGER_WINDOWS_BUILD:-$root/build-windows}"
export RANGELEDGER_WINDOWS_BUILD="$build"

status=0
bash "$here/qt.sh" >/dev/null || status=$?
if [ $status -eq 3 ]; then
  echo "== Windows part SKIPPED: Qt for Windows is not at hand (neither ../shared/windows/ nor the cache; see scripts/windows/qt.sh)"
  exit 0
fi
[ $status -eq 0 ] || exit $status

start=$(date +%s)
last=$start
timed() {
  local now
  now=$(date +%s)
  printf '   (%s: %d s)\n' "$1" $((now - last))
  last=$now
}

echo "== Windows: build and package"
bash "$here/package.sh"
timed "build and package"

echo "== Windows: tests under Wine"
# A prefix of the build's own, ended and removed afterwards.
export RANGELEDGER_WINEPREFIX="$build/wineprefix"
rm -rf "$RANGELEDGER_WINEPREFIX"
failed=()
(cd "$build" && ctest --output-on-failure -j"$(nproc)") || failed+=("tests under Wine")
WINEPREFIX="$RANGELEDGER_WINEPREFIX" wineserver -k 2>/dev/null || true
rm -rf "$RANGELEDGER_WINEPREFIX"
timed "tests under Wine"

# Run even after failed tests: the deliverables are tested on their own.
echo "== Windows: setup and portable copy under Wine"
bash "$here/test-delivery.sh" || failed+=("delivery tests")
timed "delivery tests"
echo "== Windows part done in $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== Windows part FAILED: ${failed[*]}" >&2
  exit 1
fi
