#!/usr/bin/env bash
# Builds the Debian packages into dist/ from a Release build (build-package/):
# rangeledger, libvaroreportv104-1, libvaroreportv104-dev and the Qt Designer
# plugin, then checks them with lintian, desktop-file-validate and appstreamcli.
# RANGELEDGER_PACKAGE_BUILD overrides the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RANGELEDGER_PACKAGE_BUILD:-$root/build-package}"
dist="$root/dist"

bash "$root/scripts/install-deps.sh"

export DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
# Debian's optimisation and hardening flags, as a package built by the
# distribution gets them (without -g: the packages ship stripped binaries).
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /') $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
      -DCMAKE_INSTALL_PREFIX=/usr -DRANGELEDGER_TESTS=OFF -DRANGELEDGER_SANITIZE=OFF "${launcher[@]}" >/dev/null
# Without tests "all" is what the packages hold, plus the small demo host.
cmake --build "$build" -j"$(nproc)"
cmake --build "$build" --target docs

rm -rf "$build/cpack"
for part in program library; do
  (cd "$build" && cpack --config "CPackConfig-$part.cmake" >/dev/null)
done
mkdir -p "$dist"
rm -f "$dist"/*.deb
cp "$build"/cpack/*.deb "$dist/"

status=0
echo "== lintian"
# Errors fail the build; warnings are listed (see the closing notes of the packaging work).
lintian --fail-on error --tag-display-limit 0 "$dist"/*.deb || status=1

echo "== desktop-file-validate, appstreamcli validate"
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
dpkg -x "$dist"/rangeledger_*.deb "$check"
desktop-file-validate "$check"/usr/share/applications/*.desktop || status=1
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml || status=1

ls -l "$dist"
exit $status
