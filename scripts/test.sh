#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RANGELEDGER_TEST_BUILD:-$root/build-test}"

bash "$root/scripts/install-deps.sh"
# End-to-end printing tests need the CUPS PDF queues; they skip when none can be set up.
bash "$root/scripts/start-test-printers.sh" || echo "test printers unavailable; CUPS tests will skip"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DRANGELEDGER_SANITIZE=ON \
      -DRANGELEDGER_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
