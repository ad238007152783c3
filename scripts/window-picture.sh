# What every script taking a README picture shares, sourced by it with `root` set to the sources:
# the tools checked (each missing one named with its Debian package), the program built where it
# is missing, a work folder $work, an Xvfb display of its own, the program started on it, its
# windows found by their titles, opened from the Сервис menu and pictured. Everything started
# here is stopped, and the work folder removed, when the script exits.
# scripts/install-deps.sh --screenshots installs every tool the picture scripts use.

# shellcheck disable=SC2154 # root is the sourcing script's
bin="${root:?}/build/bin"
picture_script=$(basename "$0")
work=$(mktemp -d)
server=""
program=""
picture_cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap picture_cleanup EXIT
trap 'exit 130' INT TERM

picture_fail() {
    echo "$picture_script: $*" >&2
    exit 1
}

# Fails, naming the Debian packages to install, when one of the tools is missing.
picture_needs() {
    missing=""
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        case "$tool" in
        Xvfb) package=xvfb ;;
        xwininfo) package=x11-utils ;;
        import | convert) package=imagemagick ;;
        pdftoppm) package=poppler-utils ;;
        *) package=$tool ;;
        esac
        missing="${missing:+$missing, }$tool ($package)"
    done
    [ -z "$missing" ] || picture_fail "missing $missing; scripts/install-deps.sh --screenshots installs them"
}

# Builds the targets that are not built yet in build/, never with more than four jobs (the
# machine is shared). Arguments before the targets that begin with -D configure the build.
picture_build() {
    options=""
    targets=""
    absent=no
    for word in "$@"; do
        case "$word" in
        -D*) options="$options $word" ;;
        *)
            targets="$targets $word"
            [ -x "$bin/$word" ] || absent=yes
            ;;
        esac
    done
    [ "$absent" = yes ] || return 0
    [ -f "$root/build/CMakeCache.txt" ] || options="$options -DCMAKE_BUILD_TYPE=RelWithDebInfo"
    # shellcheck disable=SC2086 # the options and targets are words
    cmake -S "$root" -B "$root/build" $options >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$root/build" -j4 --target $targets
}

# A program folder in $work as a librarian's is: the program, its help and db.mdb made by the
# tool from the CSV file $1 (the catalogue's eight columns with their header).
picture_program_folder() {
    cp "$bin/tomariy" "$work/tomariy"
    cp "$root/resources/help.rtf" "$work/help.rtf"
    "$bin/tomariy-catalogue" create "$work/db.mdb" >/dev/null
    "$bin/tomariy-catalogue" import-csv "$work/db.mdb" "$1" >/dev/null
}

# Starts Xvfb on a display it chooses itself (never one another program uses) and exports DISPLAY.
picture_display() {
    Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
    server=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || picture_fail "Xvfb did not start"
        sleep 0.1
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# Starts the command (the program folder's tomariy when none is given) on the display in the
# work folder, in Russian; its process is $program.
picture_start() {
    [ $# -gt 0 ] || set -- "$work/tomariy"
    (cd "$work" && QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 TMPDIR="$work" exec "$@") &
    program=$!
}

# Prints the id of the first window whose title holds $1, waiting for it up to 30 s.
picture_window() {
    tries=0
    while :; do
        found=$(xwininfo -root -children | awk -v title="$1" 'index($0, title) { print $1; exit }')
        [ -z "$found" ] || break
        tries=$((tries + 1))
        [ $tries -le 300 ] || picture_fail "the window «$1» did not appear"
        sleep 0.1
    done
    echo "$found"
}

# Presses the keys (xdotool's names) in the window that has the focus, then lets it answer.
picture_keys() {
    xdotool key --delay 80 "$@"
    sleep 0.5
}

picture_focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# The ids of the windows shown now whose title is exactly $1 (all titled ones when $1 is empty).
picture_shown_windows() {
    xwininfo -root -children | awk -v title="$1" '
        /^ *0x/ && !/has no name/ && (title == "" || index($0, "\"" title "\": (")) { print $1 }' |
        while read -r id; do
            if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
        done
}

# Closes, by Escape, every window shown but the main window $1 (one opened on the way through
# the menu, and what it opened in turn), waiting up to 15 s for each to take the key.
picture_close_others() {
    tries=0
    while :; do
        other=$(picture_shown_windows "" | grep -v -x "$1" | grep -v -x "$(picture_shown_windows tomariy)" | head -n 1)
        [ -n "$other" ] || return 0
        tries=$((tries + 1))
        [ $tries -le 30 ] || picture_fail "a window opened from the Сервис menu does not close"
        picture_focus "$other"
        xdotool key Escape
        sleep 0.5
    done
}

# Opens the item of the main window's Сервис menu (the fourth) that opens the window titled
# exactly $1, and prints that window's id. The items are walked down with the arrow keys until
# that window appears, so that no place in the menu is assumed (the menu gains items); any
# other window opened on the way is closed again with Escape. Needs xdotool.
picture_service_item() {
    main=$(picture_window Томарий)
    sleep 1 # the window is mapped before it has drawn its grid
    opened=""
    downs=0
    while [ -z "$opened" ]; do
        downs=$((downs + 1))
        [ $downs -le 30 ] || picture_fail "no item of the Сервис menu opened «$1»"
        picture_focus "$main"
        xdotool mousemove --window "$main" 20 10 click 1
        sleep 0.3
        xdotool key Right Right Right
        sleep 0.2
        i=1
        while [ $i -lt $downs ]; do
            xdotool key Down
            i=$((i + 1))
        done
        xdotool key Return
        sleep 0.7
        opened=$(picture_shown_windows "$1" | head -n 1)
        [ -n "$opened" ] || picture_close_others "$main"
    done
    sleep 0.5
    picture_focus "$opened"
    echo "$opened"
}

# Writes the picture of the window $1 to $2, once it has drawn its contents.
picture_take() {
    sleep 1
    mkdir -p "$(dirname "$2")"
    import -window "$1" "$2"
    echo "Wrote $2"
}
