#!/usr/bin/env bash
# Fuzzes the readers of outside bytes (member export lines and fields, the
# settings file, the record decoders, the control's spool reader) with
# libFuzzer, AddressSanitizer and UBSan.
#
#   scripts/fuzz.sh [SECONDS]     # each target runs SECONDS (default 60)
#
# Seeds come from fuzz/corpus/<target>; what the fuzzer adds goes to
# build-fuzz/corpus/<target>, crashing inputs to build-fuzz/artifacts/.
# Not part of CI.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
# clang with its libFuzzer and sanitizer runtimes, for this script only.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

targets=(fuzz_exportline fuzz_settings fuzz_records fuzz_spool)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRANGELEDGER_FUZZ=ON -DRANGELEDGER_TESTS=OFF -DRANGELEDGER_SANITIZE=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

status=0
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "== $t (${seconds}s)"
  if ! "build-fuzz/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/artifacts/$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
      2>"build-fuzz/$t.log"; then
    echo "   FOUND a crash: see build-fuzz/$t.log and build-fuzz/artifacts/$t-*"
    status=1
  fi
  tail -n 2 "build-fuzz/$t.log" | sed 's/^/   /'
done
exit $status
