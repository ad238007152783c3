#!/bin/sh
# Takes a picture of the lending desk window "Выдача и возврат" under Xvfb, for the README: the
# made-up school library of the windows' tests (invented readers, no real person's name), a
# pupil's card scanned, a book taken back, a textbook lent and a book refused at the limit.
# Builds the window's picture program (tests/service) when it is not built yet. Needs Xvfb (xvfb),
# xwininfo (x11-utils) and import (imagemagick): scripts/install-deps.sh --screenshots installs them.
# Usage: scripts/screenshot-lending.sh [PNG]   (default docs/lending-desk.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/lending-desk.png"}
. "$root/scripts/window-picture.sh"
picture_needs Xvfb xwininfo import
picture_build -DBUILD_TESTING=ON lending_desk_picture

picture_display
picture_start "$bin/lending_desk_picture"
picture_take "$(picture_window "Выдача и возврат")" "$out"
