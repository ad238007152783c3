#!/bin/sh
# Builds the benchmarks in Release and runs each one that the tree has, one after the other, so
# that one command prints every figure. A benchmark that fails to build or run is reported and
# the others still run. bench_marc_import needs yaz-marcdump (Debian's yaz). LibreOffice (libreoffice-calc-nogui) is an optional baseline of
# bench_export; without it that line says it was skipped.
# Usage: scripts/bench.sh [BUILD_DIR]   (default: build-bench beside the sources)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}

"$root/scripts/install-deps.sh" --bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null

# Benchmarks that draw widgets need no screen.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

failed=""
for bench in xlsx_floor bench_excel_server bench_export bench_catalogue bench_grid bench_load bench_server bench_changefeed bench_marc_import bench_service bench_helptext bench_cards bench_receive bench_registers bench_federallist bench_labels bench_lending bench_stocktaking bench_lendstore; do
    [ -f "$root/bench/$bench.cpp" ] || continue
    echo "== $bench"
    if ! cmake --build "$build" -j"$(nproc)" --target "$bench" >"$build/$bench.build.log" 2>&1; then
        echo "   did not build; see $build/$bench.build.log"
        failed="$failed $bench"
        continue
    fi
    "$build/bin/$bench" || { echo "   $bench ended with an error"; failed="$failed $bench"; }
done

# Opening the program with and without 100 000 copies in its accounts, under a real X server.
echo "== bench_opening_copies"
if ! cmake --build "$build" -j"$(nproc)" --target bench_opening_copies >"$build/bench_opening_copies.build.log" 2>&1; then
    echo "   did not build; see $build/bench_opening_copies.build.log"
    failed="$failed bench_opening_copies"
elif ! QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/bench_opening_copies"; then
    echo "   bench_opening_copies ended with an error"
    failed="$failed bench_opening_copies"
fi

# The program's start-up as a user meets it: a real X server, a window manager not needed.
echo "== bench_startup"
if ! cmake --build "$build" -j"$(nproc)" --target bench_startup >"$build/bench_startup.build.log" 2>&1; then
    echo "   did not build; see $build/bench_startup.build.log"
    failed="$failed bench_startup"
elif ! QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/bench_startup"; then
    echo "   bench_startup ended with an error"
    failed="$failed bench_startup"
fi

if [ -n "$failed" ]; then
    echo "failed:$failed"
    exit 1
fi
