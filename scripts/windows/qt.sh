#!/usr/bin/env bash
# Prints the folder of Qt for Windows (MinGW), unpacking it into a cache folder once.
# The ready-made tarball (beside the project in ../shared/windows/, or named by
# RANGELEDGER_QT_MINGW_TARBALL) is checked against its SHA-256 first; without a
# tarball the recipe beside it builds Qt (about an hour on two cores). Exits 3 when
# neither is at hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
shared="${RANGELEDGER_WINDOWS_SHARED:-$root/../shared/windows}"
tarball="${RANGELEDGER_QT_MINGW_TARBALL:-$shared/qt6-mingw-6.4.2.tar.xz}"
cache="${RANGELEDGER_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rangeledger}"
prefix="$cache/qt6-mingw-6.4.2/qt6-mingw"

if [ -x "$prefix/bin/qt-cmake" ] && [ -f "$cache/qt6-mingw-6.4.2/.complete" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
if [ -f "$tarball" ]; then
  sum="$tarball.sha256"
  if [ ! -f "$sum" ]; then
    echo "qt.sh: no checksum $sum beside the tarball" >&2
    exit 3
  fi
  expected=$(awk '{print $1}' "$sum")
  actual=$(sha256sum "$tarball" | awk '{print $1}')
  if [ "$expected" != "$actual" ]; then
    echo "qt.sh: $tarball does not match its checksum ($actual, expected $expected)" >&2
    exit 3
  fi
  # Unpacked beside and renamed when complete, so a cut-off unpack is never used.
  rm -rf "$cache/qt6-mingw-6.4.2.part"
  mkdir -p "$cache/qt6-mingw-6.4.2.part"
  tar -C "$cache/qt6-mingw-6.4.2.part" -xJf "$tarball"
  touch "$cache/qt6-mingw-6.4.2.part/.complete"
  rm -rf "$cache/qt6-mingw-6.4.2"
  mv "$cache/qt6-mingw-6.4.2.part" "$cache/qt6-mingw-6.4.2"
elif [ -f "$shared/build-qt-mingw.sh" ]; then
  echo "qt.sh: no tarball; building Qt for Windows with $shared/build-qt-mingw.sh (about an hour)" >&2
  rm -rf "$cache/qt6-mingw-6.4.2"
  bash "$shared/build-qt-mingw.sh" "$prefix" >&2
  touch "$cache/qt6-mingw-6.4.2/.complete"
else
  echo "qt.sh: Qt for Windows is not at hand (neither $tarball nor the recipe beside it)" >&2
  exit 3
fi
echo "$prefix"
