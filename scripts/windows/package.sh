#!/usr/bin/env bash
# Cross-builds the program, the control and their tests for 64-bit Windows
# (Release, in build-windows/ or RANGELEDGER_WINDOWS_BUILD) and makes in
# dist/windows/:
#   Zielkasse-1.0-Setup.exe     the setup (NSIS): the program in Program Files, a
#                               Start-menu entry, optionally the control's developer files
#   Zielkasse-1.0-portabel.zip  the program in one folder with portabel.txt, for a USB stick
# The staged files stay in <build>/stage/ (program/, dev/) for the tests.
# Exits 3 when Qt for Windows is not at hand (see qt.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${RANGELEDGER_WINDOWS_BUILD:-$root/build-windows}"
dist="$root/dist/windows"
version=1.0

bash "$here/install-deps.sh"
status=0
qt="$(bash "$here/qt.sh")" || status=$?
if [ $status -ne 0 ]; then
  exit $status
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/mingw-toolchain.cmake" \
  -DRANGELEDGER_TESTS="${RANGELEDGER_WINDOWS_TESTS:-ON}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

stage="$build/stage"
rm -rf "$stage"
program="$stage/program"
dev="$stage/dev"
mkdir -p "$program/platforms" "$program/styles" "$program/translations" "$dev"

# The program folder: the program, Qt, the MinGW runtime, the plugins and Qt's
# German texts (Qt finds plugins and translations beside a program that
# carries its own Qt).
gccdir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
mingwlib=/usr/x86_64-w64-mingw32/lib
cp "$build/app/rangeledger.exe" "$program/"
for m in Core Gui Widgets PrintSupport; do cp "$qt/bin/Qt6$m.dll" "$program/"; done
cp "$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" "$mingwlib/libwinpthread-1.dll" "$program/"
cp "$qt/plugins/platforms/qwindows.dll" "$program/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$program/styles/"
cp /usr/share/qt6/translations/qtbase_de.qm "$program/translations/"
# Qt and the runtime come with their debugging symbols: a tenth of the size without.
find "$program" -iname '*.dll' -o -iname '*.exe' | while read -r f; do
  x86_64-w64-mingw32-strip --strip-unneeded "$f"
done

# The control's developer files: a prefix of their own (bin/, lib/, include/,
# lib/cmake/) that a host's CMAKE_PREFIX_PATH names.
for component in varoreport varoreport_dev; do
  cmake --install "$build" --component "$component" --prefix "$dev" --strip >/dev/null
done
for f in bin/varoreportv104.dll lib/libvaroreportv104.dll.a include/varoreportv104/varoreport.h \
         lib/cmake/varoreportv104/varoreportv104Config.cmake \
         lib/cmake/varoreportv104/varoreportv104ConfigVersion.cmake; do
  [ -f "$dev/$f" ] || { echo "package.sh: the control's install lacks $f" >&2; exit 1; }
done
libversion="$(sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")$/\1/p' \
              "$dev/lib/cmake/varoreportv104/varoreportv104ConfigVersion.cmake")"

# Every DLL the binaries load that comes from Qt or MinGW must be in the
# program folder; the rest are Windows' own.
shipped() { [ -n "$(find "$program" -maxdepth 1 -iname "$1" -print -quit)" ]; }
ours() {
  [ -n "$(find "$qt/bin" "$qt/plugins" "$gccdir" "$mingwlib" -maxdepth 2 -iname "$1" -print -quit)" ]
}
missing=0
while read -r binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    if ours "$dll" && ! shipped "$dll"; then
      echo "package.sh: ${binary#"$stage/"} needs $dll, which is not in the program folder" >&2
      missing=1
    fi
  done
done < <(find "$program" "$dev/bin" -iname '*.dll' -o -iname '*.exe')
[ $missing -eq 0 ]

# The uninstaller's lists: files first, then their folders, deepest first.
uninstall_list() { # <staged folder> <folder below $INSTDIR, or "">
  local from="$1" under="${2:+\\$2}"
  (cd "$from" && find . -type f | sort) | while read -r f; do
    f="${f#./}"
    printf 'Delete "$INSTDIR%s\\%s"\n' "$under" "${f//\//\\}"
  done
  (cd "$from" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    d="${d#./}"
    printf 'RMDir "$INSTDIR%s\\%s"\n' "$under" "${d//\//\\}"
  done
}
uninstall_list "$program" "" >"$stage/uninstall-program.nsh"
uninstall_list "$dev" varoreportv104 >"$stage/uninstall-dev.nsh"

mkdir -p "$dist"
rm -f "$dist"/Zielkasse-*
setup="$dist/Zielkasse-$version-Setup.exe"
makensis -V2 -WX -DVERSION="$version" -DLIBVERSION="$libversion" -DSTAGE="$stage" \
         -DOUTFILE="$setup" "$root/packaging/windows/zielkasse.nsi"

# The portable copy: the same program folder, told apart by portabel.txt
# (as Notepad reads it best: UTF-8 with a byte-order mark, CRLF).
portable="$build/portable/Zielkasse"
rm -rf "$build/portable"
mkdir -p "$portable"
cp -r "$program/." "$portable/"
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/packaging/windows/portabel.txt"; } >"$portable/portabel.txt"
zip="$dist/Zielkasse-$version-portabel.zip"
# Names in a fixed order, so the same files give the same zip.
(cd "$build/portable" && find Zielkasse | LC_ALL=C sort | zip -q -X -9 "$zip" -@)

ls -l "$dist"
