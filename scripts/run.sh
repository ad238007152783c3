#!/bin/sh
# Installs the program for the user (scripts/install.sh: the program folder, default ~/Tomariy,
# with the sample catalogue and help text where none are there yet, and the desktop's menu
# entry) and starts it. The program folder is kept apart from the build tree, so rebuilding or
# deleting the build never touches a catalogue.
# Usage: scripts/run.sh [--daily-backup] [PROGRAM_FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$HOME/Tomariy"
for argument in "$@"; do
    case "$argument" in
        -*) ;;
        *) dest=$argument ;;
    esac
done

"$root/scripts/install.sh" "$@"
exec "$(cd "$dest" && pwd)/tomariy"
