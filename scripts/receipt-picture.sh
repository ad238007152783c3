# Shared by the scripts that take the README's pictures of the real program under Xvfb
# (screenshot.sh, screenshot-receipt.sh); sourced with $root set to the sources. It gives them a
# fresh folder $work, and at the end stops the program ($program) and Xvfb ($server) they
# started and removes the folder.

bin="$root/build/bin"
work=$(mktemp -d)
server=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Stops with the package to install when a tool the picture needs is missing.
require_picture_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is missing (scripts/install-deps.sh --screenshots)" >&2; exit 1; }
    done
}

# Builds the program and the companion tool where they are not built yet.
build_program_if_missing() {
    if [ ! -x "$bin/tomariy" ] || [ ! -x "$bin/tomariy-catalogue" ]; then
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$root/build" -j"$(nproc)" --target tomariy tomariy-catalogue
    fi
}

# Starts Xvfb on a display it chooses itself and points DISPLAY at it; its process is $server.
start_xvfb() {
    Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
    server=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1)); [ $tries -le 100 ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(cat "$work/display")"
}

# The first window whose title holds TEXT, waited for up to 30 s.
window_named() {
    tries=0
    found=""
    while [ -z "$found" ]; do
        tries=$((tries + 1)); [ $tries -le 300 ] || { echo "$(basename "$0"): no window \"$1\" appeared" >&2; exit 1; }
        sleep 0.1
        found=$(xwininfo -root -children | awk -v name="$1" 'index($0, name) { print $1; exit }')
    done
    echo "$found"
}
