#!/bin/sh
# Installs what the tests need, builds everything and runs the whole test suite with CTest.
# Starts the print system for the printing tests when it is installed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh" --tests
if [ -x "$root/scripts/start-cups.sh" ]; then
    "$root/scripts/start-cups.sh" || echo "warning: the print system could not be started; printing tests will be skipped"
fi
# A throw-away PostgreSQL server for the tests of the catalogue on a server, stopped at the end.
postgres_settings=$("$root/scripts/start-postgres.sh" start)
eval "$postgres_settings"
trap '"$root/scripts/start-postgres.sh" remove "$TOMARIY_TEST_PG_DIR"' EXIT
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMARIY_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
