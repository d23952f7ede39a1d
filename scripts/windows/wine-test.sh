#!/usr/bin/env bash
# Runs a test program of the cross build under Wine: wine-test.sh TEST.exe [ARGS...]
# Where this may mount (root), small tmpfs disks of 64 KiB and 256 KiB are
# mounted for the run and named to the test through RANGELEDGER_SMALL_DISKS (a
# Windows path through Wine's Z: drive, with the folders 64k and 256k), so the
# tests of a full disk meet Windows' own disk-full error; they are unmounted
# after. Without them those tests skip.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

disks=""
cleanup() {
  if [ -n "$disks" ]; then
    for size in 64k 256k; do
      mountpoint -q "$disks/$size" && umount -l "$disks/$size"
    done
    rm -rf "$disks"
  fi
}
trap cleanup EXIT

if [ "$(id -u)" -eq 0 ]; then
  disks=$(mktemp -d "${TMPDIR:-/tmp}/rl-smalldisks.XXXXXX")
  ok=1
  for size in 64k 256k; do
    mkdir -p "$disks/$size"
    mount -t tmpfs -o "size=$size,mode=0777" tmpfs "$disks/$size" 2>/dev/null || ok=0
  done
  if [ "$ok" -eq 1 ]; then
    winpath="Z:$(echo "$disks" | tr / '\\')"
    # Wine hands variables to Windows programs as they are and, for some, only
    # with the prefix WINE: both are set.
    export RANGELEDGER_SMALL_DISKS="$winpath" WINERANGELEDGER_SMALL_DISKS="$winpath"
  fi
fi

"$here/wine-run.sh" "$@"
