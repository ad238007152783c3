#!/bin/sh
# Installs what the tests need, builds everything (warnings are errors) and runs the whole test
# suite with CTest, with the print system and the test servers running (scripts/test-servers.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh" --tests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMARIY_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
. "$root/scripts/test-servers.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
