#!/usr/bin/env bash
# Installs what is missing, builds rangeledger (Release) and starts it in DATADIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
datadir="${1:-$HOME/Zielkasse}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release \
      -DRANGELEDGER_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target rangeledger -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "rangeledger: no display found (DISPLAY is not set); start it from a desktop session or under xvfb-run." >&2
  exit 1
fi

mkdir -p "$datadir"
cd "$datadir"
exec "$root/build-release/app/rangeledger"
