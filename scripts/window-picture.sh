# What the picture scripts (screenshot.sh, screenshot-lending.sh) share, sourced by them: a work
# folder removed at the exit with the display and the program ($program, which the caller
# starts), an Xvfb display of their own and the picture of a window found by its title.
# Needs Xvfb (xvfb), xwininfo (x11-utils) and import (imagemagick).

require_picture_tools() {
    for tool in Xvfb xwininfo import; do
        command -v "$tool" >/dev/null || { echo "$1: $tool is missing (apt-get install xvfb x11-utils imagemagick)" >&2; exit 1; }
    done
}

# Sets $work to a new folder; at the exit the program and the display are ended and it is removed.
make_work_folder() {
    work=$(mktemp -d)
    server=""
    program=""
    trap 'cleanup_work_folder' EXIT
}

cleanup_work_folder() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}

# Starts Xvfb on a display it chooses itself and exports DISPLAY; sets $server.
start_display() {
    Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
    server=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1)); [ $tries -le 100 ] || { echo "$1: Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(cat "$work/display")"
}

# Waits for the window whose title has TITLE, then writes its picture to OUT.
picture_of_window() {
    window=""
    tries=0
    while [ -z "$window" ]; do
        tries=$((tries + 1)); [ $tries -le 300 ] || { echo "$3: the window «$1» did not appear" >&2; exit 1; }
        sleep 0.1
        window=$(xwininfo -root -children | awk -v title="$1" 'index($0, title) { print $1; exit }')
    done
    sleep 1  # the window is mapped before it has drawn its contents
    mkdir -p "$(dirname "$2")"
    import -window "$window" "$2"
    echo "Wrote $2"
}
