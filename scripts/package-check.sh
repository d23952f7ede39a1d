#!/usr/bin/env bash
# CI step after the tests: builds the Debian packages (scripts/package.sh,
# which runs lintian and the desktop and AppStream validators), unpacks them
# into a temporary root with dpkg -x, checks what each one holds, and builds
# and runs a small find_package(varoreportv104) host against that root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/package.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sysroot="$work/root"
for deb in "$root"/dist/*.deb; do
  dpkg -x "$deb" "$sysroot"
done

multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
missing=0
for f in usr/bin/rangeledger \
         usr/share/applications/org.rangeledger.Zielkasse.desktop \
         usr/share/icons/hicolor/scalable/apps/rangeledger.svg \
         usr/share/metainfo/org.rangeledger.Zielkasse.metainfo.xml \
         usr/share/man/man1/rangeledger.1.gz \
         "usr/lib/$multiarch/libvaroreportv104.so.1.0.4" \
         "usr/lib/$multiarch/libvaroreportv104.so.1" \
         "usr/lib/$multiarch/libvaroreportv104.so" \
         usr/include/varoreportv104/varoreport.h \
         "usr/lib/$multiarch/cmake/varoreportv104/varoreportv104Config.cmake" \
         usr/share/doc/libvaroreportv104-dev/html/index.html \
         usr/share/doc/libvaroreportv104-dev/html/classvaroreport.html \
         "usr/lib/$multiarch/qt6/plugins/designer/libvaroreportplugin.so"; do
  if [ ! -e "$sysroot/$f" ] && [ ! -L "$sysroot/$f" ]; then
    echo "missing from the packages: /$f" >&2
    missing=1
  fi
done
[ $missing -eq 0 ]

echo "== find_package(varoreportv104) host against the unpacked packages"
cmake -S "$root/tests/varoreport/installhost" -B "$work/host" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$sysroot/usr" >/dev/null
cmake --build "$work/host" >/dev/null
out="$(QT_QPA_PLATFORM=offscreen "$work/host/host" \
       "$sysroot/usr/lib/$multiarch/qt6/plugins/designer/libvaroreportplugin.so")"
echo "$out"
# The host must have linked the unpacked library, not one from elsewhere.
# ldd first into a variable: grep -q leaving a pipe early can kill ldd with
# SIGPIPE, which pipefail would report as a failure.
libs="$(ldd "$work/host/host")"
grep -qF "$sysroot/usr/lib/$multiarch/libvaroreportv104.so.1" <<<"$libs" \
  || { echo "the host did not link the unpacked library" >&2; exit 1; }
for expected in "PaperWidth 15" "Version: 1.04" "plugin org.qt-project.Qt.QDesignerCustomWidgetInterface"; do
  grep -qF "$expected" <<<"$out" || { echo "host printed no \"$expected\"" >&2; exit 1; }
done
echo "packages checked"
