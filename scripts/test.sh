#!/bin/sh
# Installs what the tests need, builds everything with the tests (warnings are errors) and runs
# the whole test suite with CTest, with the test servers running (scripts/test-servers.sh). A
# run in which CTest finds no test fails.
#
# Usage: scripts/test.sh [--with-print-queue]
#   --with-print-queue  let the printing suites print for real: starts the CUPS scheduler where
#                       it is not running and adds the cups-pdf queues PDF and PDF-Refusing
#                       (scripts/start-cups.sh). This changes the machine's printing, so it is
#                       done only when asked, or under CI=true; the default printer is left as
#                       it was. Without it the printing suites use a queue PDF that is already
#                       there, or skip themselves.
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

with_print_queue=no
[ "${CI:-}" = true ] && with_print_queue=yes
for argument in "$@"; do
    case "$argument" in
        --with-print-queue) with_print_queue=yes ;;
        -h|--help) sed -n '2,/^set -eu$/{/^set -eu$/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
        *) echo "test.sh: unknown option $argument (see scripts/test.sh --help)" >&2; exit 2 ;;
    esac
done

"$root/scripts/install-deps.sh" --tests
# The build folder may have been configured without the tests (scripts/run.sh does that), and
# CMake keeps a cached setting until told otherwise.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMARIY_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
. "$root/scripts/test-servers.sh"
cd "$build"
ctest --output-on-failure --no-tests=error -j"$(nproc)"
