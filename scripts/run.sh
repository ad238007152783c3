#!/bin/sh
# Builds the program, puts it into its own program folder (default ~/Tomariy) with the sample
# catalogue and help text where none are there yet, and starts it. The program folder is kept
# apart from the build tree, so rebuilding or deleting the build never touches a catalogue.
# Usage: scripts/run.sh [PROGRAM_FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-"$HOME/Tomariy"}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tomariy tomariy-catalogue sample_files

mkdir -p "$dest"
install -m 755 "$root/build/bin/tomariy" "$dest/tomariy"
for file in db.mdb help.rtf; do
    if [ ! -e "$dest/$file" ] && [ -e "$root/build/bin/$file" ]; then
        cp "$root/build/bin/$file" "$dest/$file"
    fi
done
exec "$dest/tomariy"
