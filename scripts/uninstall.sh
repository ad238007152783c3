#!/bin/sh
# Removes what scripts/install.sh installed for the user: the program and the companion tool
# from the program folder (default ~/Tomariy), the tool's link in ~/.local/bin when it points
# there, the menu entry, the icons, the AppStream metadata and the daily backup. The librarian's
# files stay: db.mdb, help.rtf, tomariy.conf, the backups and anything else in the program
# folder, which it lists. A folder that holds no installed program is left alone, and so is
# everything else.
# Usage: scripts/uninstall.sh [PROGRAM_FOLDER]
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/desktop-paths.sh"

usage() {
    sed -n '2,/^set -eu$/{/^set -eu$/d;s/^# \{0,1\}//;p}' "$0"
}

dest=""
while [ $# -gt 0 ]; do
    case "$1" in
        -h|--help) usage; exit 0 ;;
        -*) echo "uninstall.sh: unknown option $1 (see scripts/uninstall.sh --help)" >&2; exit 2 ;;
        *) [ -z "$dest" ] || { echo "uninstall.sh: one program folder only" >&2; exit 2; }; dest=$1 ;;
    esac
    shift
done
dest=${dest:-"$HOME/Tomariy"}

# The program is installed in the folder when install.sh's executables are there, or when the
# menu entry names the folder's program (deleted by hand since); any other folder is left alone,
# and so is everything else.
menu_program=$(sed -n 's/^TryExec=//p' "$applications/$desktop_file" 2>/dev/null | sed 's/\\\\/\\/g' || true)
folder=$(cd "$dest" 2>/dev/null && pwd || printf '%s' "$dest")
if [ ! -f "$dest/tomariy" ] && [ ! -f "$dest/tomariy-catalogue" ] && [ "$menu_program" != "$folder/tomariy" ]; then
    echo "uninstall.sh: no installed program in $dest; nothing was removed" >&2
    if [ -n "$menu_program" ]; then
        echo "The menu entry names $menu_program: scripts/uninstall.sh \"$(dirname "$menu_program")\"" >&2
    fi
    exit 1
fi

if [ -e "$systemd_units/$backup_unit.timer" ]; then
    if has_systemd_user_session; then
        systemctl --user disable --now "$backup_unit.timer" || true
    fi
    rm -f "$systemd_units/$backup_unit.timer" "$systemd_units/$backup_unit.service"
    if has_systemd_user_session; then
        systemctl --user daemon-reload || true
    fi
fi
rm -f "$autostart/$autostart_file"

rm -f "$applications/$desktop_file"
refresh_desktop_database
for size in $icon_sizes; do
    rm -f "$icons/${size}x${size}/apps/tomariy.png"
    rmdir "$icons/${size}x${size}/apps" "$icons/${size}x${size}" 2>/dev/null || true
done
[ -d "$icons" ] && touch "$icons"
rm -f "$metainfo/$metainfo_file"

[ -d "$dest" ] || { echo "Removed the menu entry, icons and metadata; there is no folder $dest"; exit 0; }
# The tool's link goes only when it points to this folder's tool: another install's stays.
dest_path=$(cd "$dest" && pwd)
if [ -L "$tool_link" ] && [ "$(readlink "$tool_link")" = "$dest_path/tomariy-catalogue" ]; then
    rm -f "$tool_link"
    echo "Removed the link $tool_link"
fi
rm -f "$dest/tomariy" "$dest/tomariy-catalogue" "$dest/tomariy-catalogue-print" "$dest/$daily_script"
kept=$(cd "$dest" && ls -A)
if [ -z "$kept" ]; then
    rmdir "$dest"
    echo "Removed the program and its folder $dest"
else
    echo "Removed the program from $dest and kept these files there:"
    printf '%s\n' "$kept" | sed 's/^/  /'
fi
