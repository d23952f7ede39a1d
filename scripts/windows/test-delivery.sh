#!/usr/bin/env bash
# Tests the Windows deliverables of dist/windows/ (scripts/windows/package.sh)
# under Wine, in a fresh Wine prefix and a private Xvfb, against the Debian
# build doing the same steps:
#  1. the setup installs silently (every part, the developer files included);
#  2. rangeledger.exe started in an empty folder shows "Zielkasse V1.0", makes
#     the seven files, and ends when its window is closed; config.ini and the
#     record files are byte for byte what the Debian build writes for the
#     same steps;
#  3. a club's folder written by the Debian build (members imported) opens and
#     is left as it was;
#  4. started in its own folder (as from the Start menu) it works in
#     Dokumente\Zielkasse; the portable copy works in Daten beside itself;
#  5. a host built with MinGW against the installed control writes a report
#     with ExportPDF, and prints it on a CUPS PDF queue through Wine; both read
#     back with pdftotext as the Debian build's do;
#  6. the silent uninstall removes the program and leaves the data alone.
# The Debian build: RANGELEDGER_DEBIAN_BUILD (default build-package/, which
# scripts/package.sh leaves; configured and built here when it lacks a target).
# RANGELEDGER_SHOTS names a folder for the screenshots. Exits 3 when Qt for
# Windows is not at hand.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
version=1.0
setup="$root/dist/windows/Zielkasse-$version-Setup.exe"
portable_zip="$root/dist/windows/Zielkasse-$version-portabel.zip"
debian="${RANGELEDGER_DEBIAN_BUILD:-$root/build-package}"
title="Zielkasse V1.0"
datafiles=(Kassenbuch.dat mitglieder.dat scheiben.dat teilnehmer.dat favoriten.dat startnr.dat veranstaltung.dat)

status=0
qt="$(bash "$here/qt.sh")" || status=$?
[ $status -eq 0 ] || exit $status
for f in "$setup" "$portable_zip"; do
  [ -f "$f" ] || { echo "test-delivery: $f is missing; run scripts/windows/package.sh" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/rl-delivery.XXXXXX")"
shots="${RANGELEDGER_SHOTS:-$work/shots}"
mkdir -p "$shots" "$work/home"
xvfb_pid=""
cleanup() {
  if [ -f "$work/prefix/system.reg" ]; then WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() { echo "test-delivery: FAILED: $*" >&2; exit 1; }

# --- the environment: a private X server, a fresh prefix, a temporary home ----
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A locale that is not generated keeps Wine from opening paths with umlauts;
# without a session bus Wine starts no D-Bus daemon that stays behind.
export LC_ALL=C.UTF-8 DBUS_SESSION_BUS_ADDRESS=disabled:
unset WINEPATH QT_QPA_PLATFORM WINEQT_QPA_PLATFORM WINEQT_PLUGIN_PATH
winpath() { printf 'Z:%s' "$(echo "$1" | tr / '\\')"; }

step "Wine prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
# Windows' fonts: Arial as its metric twin, as fontconfig gives it to the Debian build.
bash "$here/wine-fonts.sh"
user="$(id -un)"
drive_c="$WINEPREFIX/drive_c"
instdir="$drive_c/Program Files/Zielkasse"
documents="$drive_c/users/$user/Documents"

# --- the Debian build, for the same steps ------------------------------------
step "Debian build ($debian)"
need=()
[ -x "$debian/app/rangeledger" ] || need+=(rangeledger)
[ -f "$debian/varoreport/libvaroreportv104.so" ] || need+=(varoreport)
for lib in masterdata store faultdesk platform; do
  [ -f "$debian/$lib/lib$lib.a" ] || need+=("$lib")
done
if [ ${#need[@]} -gt 0 ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  [ -f "$debian/CMakeCache.txt" ] || cmake -S "$root" -B "$debian" -DCMAKE_BUILD_TYPE=Release \
      -DRANGELEDGER_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$debian" --target "${need[@]}" -j"$(nproc)" >/dev/null
fi
cmake --install "$debian/varoreport" --component varoreport --prefix "$work/debian-prefix" >/dev/null
cmake --install "$debian/varoreport" --component varoreport_dev --prefix "$work/debian-prefix" >/dev/null
g++ -std=c++20 -O1 -o "$work/xwindow" "$root/tests/windows/xwindow.cpp" -lX11

# Runs a program that shows the main window, waits until it is painted (takes
# a screenshot NAME.png), closes it as the window's close box does, and waits
# for the program to end. The command runs in FOLDER.
#   run_and_close NAME FOLDER COMMAND...
run_and_close() {
  local name="$1" folder="$2"
  shift 2
  (cd "$folder" && exec timeout 180 "$@" >"$work/$name.out" 2>&1) &
  local pid=$! window
  window="$("$work/xwindow" wait "$title" 120)" || {
    timeout 20 import -window root "$shots/$name-failed.png" 2>/dev/null || true
    kill "$pid" 2>/dev/null; cat "$work/$name.out" >&2
    fail "$name: no window \"$title\""
  }
  [ -n "$window" ] || fail "$name: no window id"
  # Painted when its grey face shows (a mapped window is black until then).
  local mean=0
  for _ in $(seq 1 300); do
    timeout 20 import -window "$window" "$shots/$name.png" 2>/dev/null || true
    mean="$(convert "$shots/$name.png" -format '%[fx:mean]' info: 2>/dev/null || echo 0)"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.3) }' && break
    sleep 0.1
  done
  awk -v m="$mean" 'BEGIN { exit !(m > 0.3) }' || fail "$name: the window stayed unpainted"
  "$work/xwindow" close "$title" || fail "$name: could not close the window"
  local rc=0
  wait "$pid" || rc=$?
  [ $rc -eq 0 ] || { cat "$work/$name.out" >&2; fail "$name: ended with $rc"; }
  if [ -n "$("$work/xwindow" wait "$title" 0 2>/dev/null)" ]; then fail "$name: its window is still shown"; fi
}
# Same names, same bytes; the lock file is gone after the end.
same_folder() { # DEBIAN WINDOWS WHAT
  local a="$1" b="$2"
  diff <(cd "$a" && find . -mindepth 1 -printf '%y %P\n' | sort) \
       <(cd "$b" && find . -mindepth 1 -printf '%y %P\n' | sort) >&2 \
    || fail "$3: the folders hold different names"
  while read -r f; do
    cmp -s "$a/$f" "$b/$f" || { od -c "$b/$f" | head -20 >&2; fail "$3: $f differs from the Debian build's"; }
  done < <(cd "$a" && find . -type f -printf '%P\n')
}

# --- 1. silent install ---------------------------------------------------------
step "Setup, silent"
wine "$(winpath "$setup")" /S || fail "the setup ended with $?"
wineserver -w
for f in rangeledger.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
         libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll translations/qtbase_de.qm uninstall.exe \
         varoreportv104/bin/varoreportv104.dll varoreportv104/lib/libvaroreportv104.dll.a \
         varoreportv104/include/varoreportv104/varoreport.h \
         varoreportv104/lib/cmake/varoreportv104/varoreportv104Config.cmake; do
  [ -f "$instdir/$f" ] || fail "not installed: $f"
done
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zielkasse.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry Zielkasse"
# The entry starts the program in its own folder, where it chooses Dokumente\Zielkasse.
strings -el "$shortcut" | grep -qx 'C:\\Program Files\\Zielkasse' || fail "the Start-menu entry does not start in the program's folder"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zielkasse' /v UninstallString \
  >/dev/null 2>&1 || fail "no entry in the list of installed programs"
echo "installed in C:\\Program Files\\Zielkasse"

# --- 2. a first start in an empty folder, against the Debian build ---------------
step "First start in an empty folder: Debian build"
mkdir -p "$work/first-debian" "$work/first-windows"
QT_QPA_PLATFORM=xcb run_and_close first-debian "$work/first-debian" "$debian/app/rangeledger"
step "First start in an empty folder: Windows build under Wine"
run_and_close first-windows "$work/first-windows" wine "C:\\Program Files\\Zielkasse\\rangeledger.exe"
for f in "${datafiles[@]}" config.ini; do
  [ -f "$work/first-windows/$f" ] || fail "the first start made no $f"
done
same_folder "$work/first-debian" "$work/first-windows" "first start"
echo "the seven files, config.ini and temp\\ as the Debian build makes them"

# --- 3. a club's folder written by the Debian build -----------------------------
step "A club's folder written by the Debian build opens"
g++ -std=c++20 -O1 -fPIC -o "$work/clubfolder" "$root/tests/windows/clubfolder.cpp" \
    -I"$root/store" -I"$root/masterdata" -I"$root/faultdesk" -I"$root/platform" \
    $(pkg-config --cflags Qt6Widgets Qt6PrintSupport) \
    -Wl,--start-group "$debian"/{masterdata/libmasterdata,store/libstore,faultdesk/libfaultdesk,platform/libplatform}.a \
    -Wl,--end-group $(pkg-config --libs Qt6Widgets Qt6PrintSupport)
mkdir -p "$work/club"
QT_QPA_PLATFORM=offscreen "$work/clubfolder" "$work/club" "$root/examples/TXT055.DAT" \
  || fail "the Debian build could not write the club's folder"
[ -s "$work/club/mitglieder.dat" ] || fail "the Debian build imported no members"
cp -a "$work/club" "$work/club-before"
run_and_close club-windows "$work/club" wine "C:\\Program Files\\Zielkasse\\rangeledger.exe"
for f in "${datafiles[@]}" config.ini; do
  cmp -s "$work/club-before/$f" "$work/club/$f" || fail "opening the Debian build's folder changed $f"
done
# Its backup at start holds the Debian build's files unchanged.
backup="$(find "$work/club/Sicherung" -mindepth 1 -maxdepth 1 -type d -name '20*' | head -1)"
[ -n "$backup" ] || fail "no backup made at start"
for f in "${datafiles[@]}" config.ini; do
  cmp -s "$work/club-before/$f" "$backup/$f" || fail "the backup's $f differs"
done
echo "mitglieder.dat of $(stat -c %s "$work/club/mitglieder.dat") bytes read, files unchanged, backup ${backup##*/}"

# --- 4. the Start menu's folder and the portable copy ----------------------------
step "Started in its own folder (the Start-menu entry): Dokumente\\Zielkasse"
run_and_close own-folder "$instdir" wine "C:\\Program Files\\Zielkasse\\rangeledger.exe"
for f in "${datafiles[@]}" config.ini; do
  [ -f "$documents/Zielkasse/$f" ] || fail "no $f in Dokumente\\Zielkasse"
  [ ! -e "$instdir/$f" ] || fail "$f made in the program's folder"
done
echo "files in Dokumente\\Zielkasse"

step "The portable copy keeps its data in Daten beside itself"
mkdir -p "$work/stick" "$work/elsewhere"
unzip -q "$portable_zip" -d "$work/stick"
[ -f "$work/stick/Zielkasse/portabel.txt" ] || fail "the zip holds no portabel.txt"
run_and_close portable "$work/elsewhere" wine "$(winpath "$work/stick/Zielkasse/rangeledger.exe")"
for f in "${datafiles[@]}" config.ini; do
  [ -f "$work/stick/Zielkasse/Daten/$f" ] || fail "no $f in Daten beside the portable program"
done
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the portable copy wrote into its working folder"
echo "files in Zielkasse\\Daten"

# --- 5. a host of the installed control --------------------------------------------
step "A MinGW host against the installed control: ExportPDF"
"$qt/bin/qt-cmake" -S "$root/tests/windows/reporthost" -B "$work/host-windows" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/mingw-toolchain.cmake" \
  -Dvaroreportv104_DIR="$instdir/varoreportv104/lib/cmake/varoreportv104" >/dev/null 2>&1 \
  || fail "the host's configure against the installed control failed"
cmake --build "$work/host-windows" >/dev/null || fail "the host did not build against the installed control"
cmake -S "$root/tests/windows/reporthost" -B "$work/host-debian" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/debian-prefix" >/dev/null
cmake --build "$work/host-debian" >/dev/null
# The host runs on the installed program's Qt and the installed control.
host_windows() {
  WINEPATH="C:\\Program Files\\Zielkasse\\varoreportv104\\bin;C:\\Program Files\\Zielkasse" \
  WINEQT_PLUGIN_PATH="C:\\Program Files\\Zielkasse" \
  wine "$(winpath "$work/host-windows/reporthost.exe")" "$@"
}
# Twice: the second PDF replaces the first, as a file the user saves again.
for run in 1 2; do
  (cd "$work" && host_windows "$(winpath "$work/export-windows.pdf")") >"$work/host-windows.out" 2>&1 \
    || { cat "$work/host-windows.out" >&2; fail "the Windows host's ExportPDF (run $run)"; }
done
[ -z "$(find "$work" -maxdepth 1 -name '~varoreport-*')" ] || fail "the PDF's temporary file was left behind"
(cd "$work" && QT_QPA_PLATFORM=offscreen "$work/host-debian/reporthost" "$work/export-debian.pdf") \
  >"$work/host-debian.out" 2>&1 || { cat "$work/host-debian.out" >&2; fail "the Debian host's ExportPDF"; }
grep -q "Version: 1.04" "$work/host-windows.out" || fail "the Windows host did not load varoreportv104 1.04"
pdftotext -layout "$work/export-windows.pdf" "$work/export-windows.txt"
pdftotext -layout "$work/export-debian.pdf" "$work/export-debian.txt"
for text in "Abrechnung Schießabend 13.12.2026" "Jörg Müller" "Änne Weiß" "Summe: 84,00 €" "Seite 2 von 2"; do
  grep -qF "$text" "$work/export-windows.txt" || fail "the Windows PDF lacks \"$text\""
done
diff "$work/export-debian.txt" "$work/export-windows.txt" >&2 || fail "the Windows PDF reads otherwise than the Debian one"
[ "$(pdfinfo "$work/export-windows.pdf" | grep '^Pages:')" = "$(pdfinfo "$work/export-debian.pdf" | grep '^Pages:')" ] \
  || fail "the PDFs have different page counts"
echo "the Windows host's PDF reads as the Debian host's"

step "Printing through Wine on a CUPS PDF queue"
if bash "$root/scripts/start-test-printers.sh" >/dev/null 2>&1; then
  out="$(getent passwd "$user" | cut -d: -f6)/PDF"
  mkdir -p "$out"
  print_and_fetch() { # NAME COMMAND...: prints, waits for the queue's new file
    local name="$1" before
    shift
    before="$(ls "$out")"
    "$@" >"$work/$name.out" 2>&1 || { cat "$work/$name.out" >&2; fail "$name: printing failed"; }
    local pdf=""
    for _ in $(seq 1 600); do
      pdf="$(comm -13 <(echo "$before") <(ls "$out") | grep -i 'Druckprobe.*\.pdf$' | head -1 || true)"
      if [ -n "$pdf" ] && [ "$(pdfinfo "$out/$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')" = 2 ]; then break; fi
      pdf=""
      sleep 0.1
    done
    [ -n "$pdf" ] || fail "$name: nothing reached the queue's folder $out"
    mv "$out/$pdf" "$work/$name.pdf"
  }
  print_and_fetch print-debian env QT_QPA_PLATFORM=offscreen "$work/host-debian/reporthost" "$work/p-debian.pdf" print
  print_and_fetch print-windows host_windows "$(winpath "$work/p-windows.pdf")" print
  grep -F "Drucker" "$work/print-windows.out"
  # Both reach the queue as pages of the same count and size. The queue's
  # ghostscript leaves the text of the Debian build's print (Qt's PDF to CUPS)
  # without a way back to its letters, so the words of the Windows print are
  # held against the Debian build's PDF of the same report.
  for what in Pages "Page size"; do
    a="$(pdfinfo "$work/print-debian.pdf" | grep "^$what:")"
    b="$(pdfinfo "$work/print-windows.pdf" | grep "^$what:")"
    [ "$a" = "$b" ] || fail "the print from Wine has \"$b\", the Debian build's \"$a\""
  done
  words() { pdftotext "$1" - | tr -s ' \f' '\n\n' | grep -v '^$' | sort; }
  diff <(words "$work/export-debian.pdf") <(words "$work/print-windows.pdf") >&2 \
    || fail "the print from Wine holds other words than the Debian build's report"
  grep -qF "Abrechnung Schießabend 13.12.2026" <(pdftotext "$work/print-windows.pdf" -) \
    || fail "the printed page lacks its header"
  echo "the print from Wine reached the queue as the Debian build's did ($(pdfinfo "$work/print-windows.pdf" | sed -n 's/^Pages: *//p') pages), with the report's words"
else
  echo "skipped: no CUPS PDF queue could be set up (needs root and cups)"
fi

# --- 6. silent uninstall -----------------------------------------------------------
step "Uninstall, silent"
wine "C:\\Program Files\\Zielkasse\\uninstall.exe" /S || fail "the uninstaller ended with $?"
wineserver -w
[ ! -e "$instdir" ] || { find "$instdir" >&2; fail "files left in the program's folder"; }
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zielkasse' >/dev/null 2>&1; then
  fail "the entry in the list of installed programs is left"
fi
for f in "${datafiles[@]}" config.ini; do
  [ -f "$documents/Zielkasse/$f" ] || fail "the uninstaller removed Dokumente\\Zielkasse\\$f"
done
echo "removed; Dokumente\\Zielkasse kept"
echo "delivery tests passed"
