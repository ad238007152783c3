#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build folder (warnings are errors) and runs it, with the test servers running. Any report
# fails the run, and so does a run in which CTest finds no test.
# Usage: scripts/test-sanitize.sh [--with-print-queue]   (as for scripts/test.sh)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"

with_print_queue=no
[ "${CI:-}" = true ] && with_print_queue=yes
for argument in "$@"; do
    case "$argument" in
        --with-print-queue) with_print_queue=yes ;;
        -h|--help) sed -n '2,/^set -eu$/{/^set -eu$/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
        *) echo "test-sanitize.sh: unknown option $argument (see scripts/test.sh --help)" >&2; exit 2 ;;
    esac
done

"$root/scripts/install-deps.sh" --tests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOMARIY_SANITIZE=ON -DTOMARIY_WERROR=ON \
    -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
. "$root/scripts/test-servers.sh"
cd "$build"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 900
