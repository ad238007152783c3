#!/bin/sh
# Takes a picture of the real main window over the sample catalogue, under Xvfb, for the README.
# Builds the program when it is not built yet; makes a fresh sample catalogue from
# resources/sample-catalogue.csv, so the picture never shows a catalogue typed into since.
# Needs Xvfb (xvfb), xwininfo (x11-utils) and import (imagemagick): scripts/install-deps.sh
# --screenshots installs them.
# Usage: scripts/screenshot.sh [PNG]   (default docs/main-window.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/main-window.png"}
bin="$root/build/bin"

. "$root/scripts/window-picture.sh"
require_picture_tools screenshot.sh
if [ ! -x "$bin/tomariy" ] || [ ! -x "$bin/tomariy-catalogue" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j"$(nproc)" --target tomariy tomariy-catalogue
fi

make_work_folder

cp "$bin/tomariy" "$work/tomariy"
cp "$root/resources/help.rtf" "$work/help.rtf"
"$bin/tomariy-catalogue" create "$work/db.mdb" >/dev/null
"$bin/tomariy-catalogue" import-csv "$work/db.mdb" "$root/resources/sample-catalogue.csv" >/dev/null

start_display screenshot.sh

QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 "$work/tomariy" &
program=$!
# The main window is the one whose title names the catalogue.
picture_of_window Томарий "$out" screenshot.sh
