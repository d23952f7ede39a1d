#!/usr/bin/env bash
# Runs a test program of the cross build under Wine: wine-test.sh TEST.exe [ARGS...]
#
# Small disks: where this may mount (root), tmpfs disks of 64 KiB and 256 KiB
# are mounted for the run and named to the test through RANGELEDGER_SMALL_DISKS
# (a Windows path through Wine's Z: drive, with the folders 64k and 256k), so
# the tests of a full disk meet Windows' own disk-full error; they are
# unmounted after. Without them those tests skip.
#
# Display: Qt's offscreen and minimal platforms for Windows draw no text into
# a PDF, so the tests run on Qt's Windows platform with an X server (Xvfb).
# The test programs of one Wine prefix share one server, as they share Wine's
# desktop process: the first run starts it, the last one to end stops it and
# the prefix's wineserver. RANGELEDGER_WINE_QPA=offscreen runs without one.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export RANGELEDGER_WINEPREFIX="${RANGELEDGER_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rangeledger/wineprefix}"

disks=""
display_state=""
output=""
cleanup() {
  # The test's output, also when it was stopped (a CTest timeout).
  if [ -n "$output" ] && [ -f "$output" ]; then
    cat "$output"
    rm -f "$output"
  fi
  if [ -n "$disks" ]; then
    for size in 64k 256k; do
      mountpoint -q "$disks/$size" && umount -l "$disks/$size"
    done
    rm -rf "$disks"
  fi
  if [ -n "$display_state" ]; then
    # The last test of the prefix ends its wineserver and the X server.
    flock -x 8
    flock -u 9
    if flock -n -x 9; then
      WINEPREFIX="$RANGELEDGER_WINEPREFIX" wineserver -k 2>/dev/null
      if [ -s "$display_state" ]; then
        kill "$(cut -d' ' -f1 "$display_state")" 2>/dev/null
      fi
      rm -f "$display_state"
      flock -u 9
    fi
    flock -u 8
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT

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

# A crash ends the test instead of waiting in Wine's debugger; no MAPI32.DLL,
# so "Per E-Mail senden…" meets no mail program (Wine's would hand the
# message to the desktop's).
export RANGELEDGER_WINEDLLOVERRIDES="winedbg.exe,mapi32=d${RANGELEDGER_WINEDLLOVERRIDES:+;$RANGELEDGER_WINEDLLOVERRIDES}"

# 8 serialises making the prefix and starting and stopping the X server; 9,
# held shared, counts the tests that use the server.
mkdir -p "$(dirname "$RANGELEDGER_WINEPREFIX")"
exec 8>"$RANGELEDGER_WINEPREFIX.display.setup" 9>"$RANGELEDGER_WINEPREFIX.display.users"
flock -x 8
if [ ! -f "$RANGELEDGER_WINEPREFIX/system.reg" ]; then
  # Made once, not by several tests starting together.
  "$here/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 8>&- 9>&-
fi
flock -u 8

qpa="${RANGELEDGER_WINE_QPA:-windows}"
if [ "$qpa" = windows ] && command -v Xvfb >/dev/null; then
  display_state="$RANGELEDGER_WINEPREFIX.display"
  flock -x 8
  pid="" number=""
  [ -s "$display_state" ] && read -r pid number < "$display_state"
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/rl-xvfb.XXXXXX")
    mkfifo "$fifo"
    # Without the lock files: the server must not hold a user's lock.
    Xvfb -displayfd 6 -screen 0 1280x1024x24 -nolisten tcp 6>"$fifo" </dev/null >/dev/null 2>&1 8>&- 9>&- &
    pid=$!
    read -r number < "$fifo"
    rm -f "$fifo"
    echo "$pid $number" > "$display_state"
  fi
  flock -s 9
  flock -u 8
  export DISPLAY=":$number"
else
  qpa=offscreen
fi

# Wine's own processes (the wineserver, the desktop) outlive the test and
# would hold its output open, keeping CTest waiting: they get a file, shown
# when the test has ended. Nor may they hold the lock files.
output=$(mktemp "${TMPDIR:-/tmp}/rl-wine-test.XXXXXX")
QT_QPA_PLATFORM="$qpa" "$here/wine-run.sh" "$@" </dev/null >"$output" 2>&1 8>&- 9>&-
