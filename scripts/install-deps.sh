#!/usr/bin/env bash
# Installs with apt-get only what is missing; finishes at once when all is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-tools-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n
  fonts-liberation2 fontconfig
  poppler-utils xvfb xauth imagemagick
  at-spi2-core dbus
  cups cups-client cups-bsd printer-driver-cups-pdf libcups2-dev
  doxygen dpkg-dev file lintian desktop-file-utils appstream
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
