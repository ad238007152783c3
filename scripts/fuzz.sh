#!/bin/sh
# Builds the fuzz targets under fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time, its corpus seeded from
# the files its seeds.txt names.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
# The build goes to $FUZZ_BUILD_DIR (default: build-fuzz in the project). Each target keeps
# its corpus in corpus/<target>/ there between runs; an input that crashes it, hangs it or
# makes it use too much memory is written to artifacts/<target>/ and the script fails. Keep
# such an input, once mended, as a case of the target's tests (for the RTF reader, a row of
# TestRtfHostile::brokenDocuments). A target's options.txt adds libFuzzer options of its own,
# one a line (-max_len for targets that must meet large inputs).
set -eu
unset CDPATH

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
fi

cmake -S "$root/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

seed_corpus() {
    # $1: the target's folder, $2: its corpus
    [ -f "$1/seeds.txt" ] || return 0
    while read -r seeds; do
        [ -n "$seeds" ] || continue
        if [ -d "$root/$seeds" ]; then
            find "$root/$seeds" -maxdepth 1 -type f -exec cp -n {} "$2/" \;
        elif [ -f "$root/$seeds" ]; then
            cp -n "$root/$seeds" "$2/"
        fi
    done <"$1/seeds.txt"
}

status=0
for folder in "$root"/fuzz/*/; do
    target=$(basename "$folder")
    program="$build/$target"
    [ -x "$program" ] || continue
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    seed_corpus "$folder" "$corpus"
    set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/"
    [ -f "$folder/dictionary.txt" ] && set -- "$@" -dict="$folder/dictionary.txt"
    if [ -f "$folder/options.txt" ]; then
        while read -r option; do
            [ -n "$option" ] && set -- "$@" "$option"
        done <"$folder/options.txt"
    fi
    echo "== $target: $seconds s"
    if ! "$program" "$@" "$corpus"; then
        echo "fuzz.sh: $target failed; the input is in $artifacts/" >&2
        status=1
    fi
done
exit $status
