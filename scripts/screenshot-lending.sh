#!/bin/sh
# Takes a picture of the lending desk window "Выдача и возврат" under Xvfb, for the README: the
# made-up school library of the windows' tests (invented readers, no real person's name), a
# pupil's card scanned, a book taken back, a textbook lent and a book refused at the limit.
# Needs Xvfb (xvfb), xwininfo (x11-utils) and import (imagemagick).
# Usage: scripts/screenshot-lending.sh [PNG]   (default docs/lending-desk.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/lending-desk.png"}
bin="$root/build/bin"

. "$root/scripts/window-picture.sh"
require_picture_tools screenshot-lending.sh
if [ ! -x "$bin/lending_desk_picture" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
    cmake --build "$root/build" -j4 --target lending_desk_picture
fi

make_work_folder

start_display screenshot-lending.sh

(cd "$work" && QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 TMPDIR="$work" "$bin/lending_desk_picture") &
program=$!
picture_of_window "Выдача и возврат" "$out" screenshot-lending.sh
