#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build folder and runs it. Any report fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"

"$root/scripts/install-deps.sh" --tests
# A throw-away PostgreSQL server for the tests of the catalogue on a server, stopped at the end.
postgres_settings=$("$root/scripts/start-postgres.sh" start)
eval "$postgres_settings"
trap '"$root/scripts/start-postgres.sh" remove "$TOMARIY_TEST_PG_DIR"' EXIT
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOMARIY_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure -j"$(nproc)" --timeout 900
