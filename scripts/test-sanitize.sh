#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build folder and runs it, with the print system and the test servers running. Any report
# fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"

"$root/scripts/install-deps.sh" --tests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOMARIY_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
. "$root/scripts/test-servers.sh"
cd "$build"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure -j"$(nproc)" --timeout 900
