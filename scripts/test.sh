#!/bin/sh
# Installs what the tests need, builds everything and runs the whole test suite with CTest.
# Starts the print system for the printing tests when it is installed, and the Zebra server
# of the fetch tests.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh" --tests
if [ -x "$root/scripts/start-cups.sh" ]; then
    "$root/scripts/start-cups.sh" || echo "warning: the print system could not be started; printing tests will be skipped"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
# The fetch tests ask a real Zebra server, started here and stopped however the run ends.
zebra_state="$build/zebra.state"
"$root/scripts/start-zebra.sh" "$zebra_state"
trap '"$root/scripts/stop-zebra.sh" "$zebra_state"' EXIT
TOMARIY_ZEBRA=$(sed -n 's/^TOMARIY_ZEBRA=//p' "$zebra_state")
export TOMARIY_ZEBRA
cd "$build"
ctest --output-on-failure -j"$(nproc)"
