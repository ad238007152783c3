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

for tool in Xvfb xwininfo import; do
    command -v "$tool" >/dev/null || { echo "screenshot-lending.sh: $tool is missing (apt-get install xvfb x11-utils imagemagick)" >&2; exit 1; }
done
if [ ! -x "$bin/lending_desk_picture" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
    cmake --build "$root/build" -j4 --target lending_desk_picture
fi

work=$(mktemp -d)
server=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
server=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1)); [ $tries -le 100 ] || { echo "screenshot-lending.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

(cd "$work" && QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 TMPDIR="$work" "$bin/lending_desk_picture") &
program=$!
window=""
tries=0
while [ -z "$window" ]; do
    tries=$((tries + 1)); [ $tries -le 300 ] || { echo "screenshot-lending.sh: the desk window did not appear" >&2; exit 1; }
    sleep 0.1
    window=$(xwininfo -root -children | awk '/Выдача и возврат/ { print $1; exit }')
done
sleep 1  # the window is mapped before it has drawn its lists
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "Wrote $out"
