#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or $ASAN_BUILD_DIR) and runs the suites that read bytes from
# devices or files (drivers, simulators, recorded files, workbooks), or the
# suites matching the ctest regular expression given as the first argument.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$top/build-asan}
jobs=${JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/sanitizer/lsan.supp:print_suppressions=0}
pattern=${1:-'tst_(arvel|brenik|rtd16|blockread|conformance|textconformance|textline|fenwy|framing|modbusframing|galmor|hestra|jorvel|kesmo|latereply|lurren|mavik|pellor|recordedfile|recordedtime|traffic|transmitters|simserver|importtext|parametersimport|xlsx|datasetlimits|channeldatasets|quietline|toolcomm|blelink|criteriailvane|fields|hexcrc|instrumentsession|calibrationlinktest|toolupdate)'}
ctest --output-on-failure -j "$jobs" -R "$pattern"
