#!/bin/sh
# Installed beside the program as tomariy-daily-backup by scripts/install.sh --daily-backup, and
# run by a systemd user timer or at log-in: backs up the catalogue beside it into backups/,
# unless a backup was already taken today. Does nothing where there is no db.mdb (a catalogue on
# a server).
set -eu
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
[ -e "$here/db.mdb" ] || exit 0
today=$(date +%Y-%m-%d)
for backup in "$here/backups/db-${today}"_??-??-??.mdb; do
    [ -e "$backup" ] && exit 0
done
exec "$here/tomariy-catalogue" backup "$here/db.mdb"
