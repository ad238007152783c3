#!/bin/sh
# Installed beside the program as tomariy-daily-backup by scripts/install.sh --daily-backup, and
# run by a systemd user timer or at log-in: backs up the catalogue the program beside it uses
# into backups/, unless a backup was already taken today. The tool finds that catalogue as the
# program does: the server tomariy.conf names, else db.mdb. Does nothing where there is neither.
set -eu
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -e "$here/tomariy.conf" ] && [ ! -L "$here/tomariy.conf" ] && [ ! -e "$here/db.mdb" ]; then
    exit 0
fi
today=$(date +%Y-%m-%d)
for backup in "$here/backups/"*"-${today}"_??-??-??.mdb "$here/backups/"*"-${today}"_??-??-??_*.mdb; do
    case $backup in *-before-restore.mdb) continue ;; esac
    [ -e "$backup" ] && exit 0
done
exec "$here/tomariy-catalogue" backup "$here"
