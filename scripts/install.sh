#!/bin/sh
# Installs the program for the user: builds it, puts it into its own program folder (default
# ~/Tomariy) with the sample catalogue and help text where none are there yet, and adds the
# desktop's menu entry, the icon and the AppStream metadata under ~/.local/share. With
# --daily-backup it also backs the catalogue up once a day (a systemd user timer, or a desktop
# autostart entry where there is no systemd user session). With --service it switches on the
# program's Сервис menu through tomariy-catalogue service, handing it the --fetch servers and
# the --timeout. scripts/uninstall.sh undoes it.
# Usage: scripts/install.sh [--daily-backup] [--service [--fetch TARGET]... [--timeout SECONDS]]
#                           [--from BIN_DIR] [PROGRAM_FOLDER]
#   --from BIN_DIR  install what is already built in BIN_DIR instead of building
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/desktop-paths.sh"

daily=no
service=no
service_options=""  # fetch targets hold no blanks (the tool refuses them), so a list of words
bin=""
dest=""
while [ $# -gt 0 ]; do
    case "$1" in
        --daily-backup) daily=yes ;;
        --service) service=yes ;;
        --fetch|--timeout)
            [ $# -ge 2 ] || { echo "install.sh: $1 needs a value" >&2; exit 2; }
            case "$2" in *[[:space:]]*|"") echo "install.sh: $1 takes one word, not \"$2\"" >&2; exit 2 ;; esac
            service_options="$service_options $1 $2"; shift ;;
        --from) [ $# -ge 2 ] || { echo "install.sh: --from needs a folder" >&2; exit 2; }; bin=$2; shift ;;
        -*) echo "install.sh: unknown option $1" >&2; exit 2 ;;
        *) [ -z "$dest" ] || { echo "install.sh: one program folder only" >&2; exit 2; }; dest=$1 ;;
    esac
    shift
done
dest=${dest:-"$HOME/Tomariy"}
if [ -n "$service_options" ] && [ "$service" = no ]; then
    echo "install.sh: --fetch and --timeout go with --service" >&2
    exit 2
fi
refuse_unusual_path "$dest"

if [ -z "$bin" ]; then
    "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build" -j"$(nproc)" --target tomariy tomariy-catalogue tomariy-catalogue-print sample_files
    bin="$root/build/bin"
fi

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
# The messages below name folders with printf: sh's echo would read a backslash in them.
install -m 755 "$bin/tomariy" "$dest/tomariy"
install -m 755 "$bin/tomariy-catalogue" "$dest/tomariy-catalogue"
install -m 755 "$bin/tomariy-catalogue-print" "$dest/tomariy-catalogue-print"
for file in db.mdb help.rtf; do
    if [ ! -e "$dest/$file" ] && [ -e "$bin/$file" ]; then
        cp "$bin/$file" "$dest/$file"
    fi
done

# The menu entry names the program by its full path, quoted as desktop entries quote arguments.
mkdir -p "$applications"
while IFS= read -r line; do
    case "$line" in
        Exec=@EXEC@) printf 'Exec=%s\n' "$(desktop_exec_quote "$dest/tomariy")" ;;
        TryExec=@TRYEXEC@) printf 'TryExec=%s\n' "$(desktop_string "$dest/tomariy")" ;;
        *) printf '%s\n' "$line" ;;
    esac
done <"$root/resources/desktop/tomariy.desktop.in" >"$applications/$desktop_file"

for size in $icon_sizes; do
    mkdir -p "$icons/${size}x${size}/apps"
    install -m 644 "$root/resources/icons/tomariy-$size.png" "$icons/${size}x${size}/apps/tomariy.png"
done
touch "$icons"  # desktops re-read a theme folder whose time changed
mkdir -p "$metainfo"
install -m 644 "$root/resources/desktop/$metainfo_file" "$metainfo/$metainfo_file"
refresh_desktop_database

printf '%s\n' "Installed the program into $dest"
printf '%s\n' "Menu entry: $applications/$desktop_file"

# The companion tool under its own name on the PATH, as the README's commands call it: a link
# to the program folder's copy, so a new install is what the command runs. A file of another
# kind there is someone else's and stays.
mkdir -p "$(dirname "$tool_link")"
if [ -L "$tool_link" ] || [ ! -e "$tool_link" ]; then
    ln -sfn "$dest/tomariy-catalogue" "$tool_link"
    printf '%s\n' "Companion tool: $tool_link (a link to $dest/tomariy-catalogue)"
    case ":$PATH:" in
        *":$(dirname "$tool_link"):"*) ;;
        *) echo "  $(dirname "$tool_link") is not on the PATH of this shell yet; it is from the next login" ;;
    esac
else
    printf '%s\n' "Kept $tool_link, which is not a link of ours; the companion tool is $dest/tomariy-catalogue"
fi

if [ "$service" = yes ]; then
    set -f  # the options are words, never patterns
    # shellcheck disable=SC2086
    "$dest/tomariy-catalogue" service "$dest" $service_options
    set +f
fi

if [ "$daily" = yes ]; then
    install -m 755 "$root/scripts/daily-backup.sh" "$dest/$daily_script"
    if has_systemd_user_session; then
        mkdir -p "$systemd_units"
        {
            echo "[Unit]"
            echo "Description=Back up the Tomariy catalogue"
            echo ""
            echo "[Service]"
            echo "Type=oneshot"
            # The script is an argument of sh, so any folder name can be written (see systemd_quote).
            printf 'ExecStart=/bin/sh %s\n' "$(systemd_quote "$dest/$daily_script")"
        } >"$systemd_units/$backup_unit.service"
        {
            echo "[Unit]"
            echo "Description=Back up the Tomariy catalogue every day"
            echo ""
            echo "[Timer]"
            echo "OnCalendar=daily"
            echo "Persistent=true"
            echo "RandomizedDelaySec=10min"
            echo ""
            echo "[Install]"
            echo "WantedBy=timers.target"
        } >"$systemd_units/$backup_unit.timer"
        # systemd checks the units as it will read them before they are switched on.
        if command -v systemd-analyze >/dev/null 2>&1 &&
            ! verified=$(systemd-analyze verify --user --man=no \
                "$systemd_units/$backup_unit.service" "$systemd_units/$backup_unit.timer" 2>&1); then
            rm -f "$systemd_units/$backup_unit.service" "$systemd_units/$backup_unit.timer"
            echo "install.sh: the daily backup is not set up: systemd refuses its unit:" >&2
            printf '%s\n' "$verified" >&2
            exit 1
        fi
        systemctl --user daemon-reload
        systemctl --user enable --now "$backup_unit.timer"
        printf '%s\n' "Daily backup: systemd user timer $backup_unit.timer, into $dest/backups"
    else
        mkdir -p "$autostart"
        {
            echo "[Desktop Entry]"
            echo "Type=Application"
            echo "Name=Tomariy daily backup"
            echo "Name[ru]=Ежедневная резервная копия Томария"
            echo "Comment=Backs up the catalogue at the first log-in of the day"
            echo "Comment[ru]=Резервная копия каталога при первом входе за день"
            printf 'Exec=%s\n' "$(desktop_exec_quote "$dest/$daily_script")"
            echo "Terminal=false"
            echo "NoDisplay=true"
        } >"$autostart/$autostart_file"
        printf '%s\n' "Daily backup: at the first log-in of each day ($autostart/$autostart_file), into $dest/backups"
    fi
fi
