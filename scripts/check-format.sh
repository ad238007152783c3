#!/bin/sh
# Reports every C++ source of the project that clang-format 14 would change under the project's
# .clang-format, and fails (exit 1) when there is one; exit 0 when all are formatted.
# Usage: scripts/check-format.sh [FILE...]   (default: every *.cpp and *.h git knows of)
# To format a file: clang-format-14 -i FILE
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
    echo "check-format.sh: clang-format-14 is missing (apt-get install clang-format-14)" >&2
    exit 2
fi

[ $# -gt 0 ] || set -- $(git ls-files '*.cpp' '*.h')

unformatted=0
for file in "$@"; do
    if ! "$format" --style=file "$file" | cmp -s - "$file"; then
        echo "$file"
        unformatted=$((unformatted + 1))
    fi
done

if [ "$unformatted" -gt 0 ]; then
    echo "check-format.sh: $unformatted file(s) not formatted; run clang-format-14 -i on them" >&2
    exit 1
fi
