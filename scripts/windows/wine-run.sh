#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh PROGRAM.exe [ARGS...]
# The Qt and MinGW runtime DLLs are found through WINEPATH, Qt's plugins through
# QT_PLUGIN_PATH (passed with Wine's WINE prefix). One Wine prefix per build
# folder (RANGELEDGER_WINEPREFIX), made on first use.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
qt="${RANGELEDGER_QT_MINGW:-$("$here/qt.sh")}"
export WINEPREFIX="${RANGELEDGER_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/rangeledger/wineprefix}"
export WINEDEBUG=-all
# RANGELEDGER_WINEDLLOVERRIDES adds to these (the test runner keeps Wine's
# debugger from holding a crashed test).
export WINEDLLOVERRIDES="mscoree,mshtml=${RANGELEDGER_WINEDLLOVERRIDES:+;$RANGELEDGER_WINEDLLOVERRIDES}"
export WINEARCH=win64
# A locale that is not generated keeps Wine from opening paths with umlauts.
export LC_ALL=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS=disabled:
gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { printf 'Z:%s' "$(echo "$1" | tr / '\\')"; }
export WINEPATH="$(winpath "$qt/bin");$(winpath "$gccdir");$(winpath /usr/x86_64-w64-mingw32/lib)${WINEPATH:+;$WINEPATH}"
export WINEQT_PLUGIN_PATH="$(winpath "$qt/plugins")"
export WINEQT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
# Once per prefix, also for one made before the fonts were set.
if [ ! -f "$WINEPREFIX/.rangeledger-fonts" ]; then
  bash "$here/wine-fonts.sh" && touch "$WINEPREFIX/.rangeledger-fonts"
fi
exec wine "$@"
