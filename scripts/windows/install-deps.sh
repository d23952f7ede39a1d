#!/usr/bin/env bash
# What the Windows cross build and its tests under Wine need beyond
# scripts/install-deps.sh; installed with apt-get only when missing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  cmake ninja-build
  qt6-base-dev-tools
  googletest
  wine64 wine
  # The setup, the portable zip and their tests (package.sh, test-delivery.sh).
  nsis zip unzip qt6-translations-l10n
  qt6-base-dev g++ libx11-dev xvfb xauth imagemagick poppler-utils fonts-liberation2
  cups cups-client printer-driver-cups-pdf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
