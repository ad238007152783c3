#!/bin/sh
# Installs the program for the user (scripts/install.sh: the program folder, default ~/Tomariy,
# with the sample catalogue and help text where none are there yet, and the desktop's menu
# entry) and starts it. The program folder is kept apart from the build tree, so rebuilding or
# deleting the build never touches a catalogue.
# Usage: scripts/run.sh [--daily-backup] [--from BIN_DIR] [PROGRAM_FOLDER]
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$HOME/Tomariy"
skip=no
for argument in "$@"; do
    if [ "$skip" = yes ]; then skip=no; continue; fi
    case "$argument" in
        --from) skip=yes ;;
        -*) ;;
        *) dest=$argument ;;
    esac
done

"$root/scripts/install.sh" "$@"
exec "$(cd "$dest" && pwd)/tomariy"
