#!/bin/sh
# Removes what scripts/install.sh installed for the user: the program and the companion tool
# from the program folder (default ~/Tomariy), the menu entry, the icons, the AppStream
# metadata and the daily backup. The librarian's files stay: db.mdb, help.rtf, tomariy.conf,
# the backups and anything else in the program folder, which it lists.
# Usage: scripts/uninstall.sh [PROGRAM_FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/desktop-paths.sh"

[ $# -le 1 ] || { echo "uninstall.sh: one program folder only" >&2; exit 2; }
dest=${1:-"$HOME/Tomariy"}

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

if [ -d "$dest" ]; then
    rm -f "$dest/tomariy" "$dest/tomariy-catalogue" "$dest/tomariy-catalogue-print" "$dest/$daily_script"
    kept=$(cd "$dest" && ls -A)
    if [ -z "$kept" ]; then
        rmdir "$dest"
        echo "Removed the program and its folder $dest"
    else
        echo "Removed the program from $dest and kept these files there:"
        printf '%s\n' "$kept" | sed 's/^/  /'
    fi
else
    echo "No program folder $dest; removed the menu entry, icons and metadata"
fi
