# What the scripts taking the README's pictures of the real program share, sourced by them with
# `root` set to the project: the X tools checked, the program built when it is not, a work folder
# and an Xvfb display of their own (DISPLAY set), and the program started there. Everything
# started is stopped, and the work folder removed, when the script exits.
# Needs Xvfb (xvfb), xwininfo (x11-utils) and import (imagemagick), and any tools named to
# picture_needs.

# shellcheck disable=SC2154 # root is the sourcing script's
bin="${root:?}/build/bin"
work=$(mktemp -d)
server=""
program=""
picture_cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap picture_cleanup EXIT

# Fails, naming the Debian packages, when one of the tools is missing.
picture_needs() {
    for tool in Xvfb xwininfo import "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$(basename "$0"): $tool is missing (apt-get install xvfb x11-utils imagemagick $*)" >&2
            exit 1
        }
    done
    if [ ! -x "$bin/tomariy" ] || [ ! -x "$bin/tomariy-catalogue" ]; then
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$root/build" -j4 --target tomariy tomariy-catalogue
    fi
}

# Starts a display of its own (never one another program uses) and the program folder's
# tomariy on it, in Russian.
picture_start() {
    Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
    server=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1)); [ $tries -le 100 ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 "$work/tomariy" &
    program=$!
}

# Waits for a window whose title holds $1 and prints its id.
picture_window() {
    tries=0
    while :; do
        found=$(xwininfo -root -children | awk -v title="$1" 'index($0, title) { print $1; exit }')
        [ -n "$found" ] && { echo "$found"; return; }
        tries=$((tries + 1)); [ $tries -le 300 ] || { echo "$(basename "$0"): no window \"$1\"" >&2; exit 1; }
        sleep 0.1
    done
}
