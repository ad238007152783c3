# Where scripts/install.sh puts the program's desktop files and scripts/uninstall.sh finds them,
# and the quoting those files need. Sourced by both, never run.

data_home=${XDG_DATA_HOME:-"$HOME/.local/share"}
config_home=${XDG_CONFIG_HOME:-"$HOME/.config"}
applications="$data_home/applications"
icons="$data_home/icons/hicolor"
metainfo="$data_home/metainfo"
autostart="$config_home/autostart"
systemd_units="$config_home/systemd/user"
# The companion tool on the PATH: a link in the user's own bin folder (Debian's ~/.profile puts
# ~/.local/bin on the PATH once it exists).
tool_link="$HOME/.local/bin/tomariy-catalogue"

desktop_file=tomariy.desktop
metainfo_file=io.github.tomariy.tomariy.metainfo.xml
icon_sizes="16 32 48 64 128 256"
daily_script=tomariy-daily-backup
backup_unit=tomariy-backup
autostart_file=tomariy-backup.desktop

# A folder name with a line break or another control character cannot be written into a desktop
# entry or a unit file; say so instead of writing a broken one.
refuse_unusual_path() {
    case "$1" in
        *[[:cntrl:]]*) echo "$(basename "$0"): the folder name \"$1\" holds a control character" >&2; exit 2 ;;
    esac
}

# A desktop entry's string value: backslashes doubled.
desktop_string() {
    printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}

# One argument of a desktop entry's Exec: quoted, with ", `, $ and \ escaped inside the quotes,
# then written as a string value (backslashes doubled), and % doubled.
desktop_exec_quote() {
    printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g' -e 's/^/"/' -e 's/$/"/'
}

# One argument of a systemd unit's ExecStart (not its first word, the program, whose name systemd
# refuses to hold ', " or \ and never expands $ in): quoted, with \ and " escaped, % and $ doubled.
systemd_quote() {
    printf '%s' "$1" | sed -e 's/[\\"]/\\&/g' -e 's/%/%%/g' -e 's/\$/$$/g' -e 's/^/"/' -e 's/$/"/'
}

has_systemd_user_session() {
    command -v systemctl >/dev/null 2>&1 && systemctl --user show-environment >/dev/null 2>&1
}

refresh_desktop_database() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$applications" || true
    fi
}
