#!/bin/sh
# Stops the Zebra server that scripts/start-zebra.sh started and removes its folder.
# Usage: scripts/stop-zebra.sh [STATE_FILE]   (default: build/zebra.state in the project)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
state=${1:-"$root/build/zebra.state"}
[ -f "$state" ] || exit 0
pid=$(sed -n 's/^TOMARIY_ZEBRA_PID=//p' "$state")
dir=$(sed -n 's/^TOMARIY_ZEBRA_DIR=//p' "$state")
if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    tries=0
    while [ -r "/proc/$pid/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat" && [ "$tries" -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
fi
case "$dir" in
/tmp/tomariy-zebra.*) rm -rf "$dir" ;;
esac
rm -f "$state"
