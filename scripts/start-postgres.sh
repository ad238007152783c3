#!/bin/sh
# A throw-away PostgreSQL 15 server for the tests: a fresh cluster in a temporary folder, run as
# an unprivileged user (postgres when started by root, else the caller), listening on a Unix
# socket in that folder and on a free port of 127.0.0.1 only.
#
#   scripts/start-postgres.sh start          makes and starts a server; prints shell assignments
#                                            (TOMARIY_TEST_PG_DIR, _HOST, _PORT, PGPASSFILE) to eval
#   scripts/start-postgres.sh standby DIR    makes and starts a streaming hot standby of the server
#                                            of DIR in a folder of its own; prints its
#                                            TOMARIY_TEST_PG_STANDBY_DIR and _PORT to eval, and adds
#                                            its lines to DIR/pgpass (the roles are replicated)
#   scripts/start-postgres.sh restart DIR    starts the stopped server of DIR again, on its port
#   scripts/start-postgres.sh stop DIR       stops the server of DIR (DIR is kept)
#   scripts/start-postgres.sh crash DIR      stops it as a crash would (no shutdown checkpoint)
#   scripts/start-postgres.sh remove DIR     stops the server and removes DIR
#
# The caller's own user reaches the server as postgres over the socket (peer authentication);
# every TCP client must give a password. The roles librarian and reader exist, with the
# passwords in DIR/pgpass, which PGPASSFILE names.
set -eu
unset CDPATH

bindir=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "PostgreSQL 15 is missing: run scripts/install-deps.sh --tests" >&2
    exit 1
fi

caller=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    as_owner() { runuser -u postgres -- "$@"; }
else
    owner=$caller
    as_owner() { "$@"; }
fi

# pg_ctl start with a random port; another program may hold it, so a few ports are tried.
start_server() {
    dir=$1
    port=${2:-}
    tries=0
    while :; do
        [ -n "${2:-}" ] || port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 40000 ))
        if (cd "$dir" && as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
                -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" >/dev/null); then
            echo "$port" > "$dir/port"
            return 0
        fi
        tries=$((tries + 1))
        if [ -n "${2:-}" ] || [ "$tries" -ge 5 ]; then
            echo "the PostgreSQL server did not start; see $dir/server.log" >&2
            return 1
        fi
    done
}

stop_server() {
    [ -f "$1/data/postmaster.pid" ] || return 0
    (cd "$1" && as_owner "$bindir/pg_ctl" -D "$1/data" -m "${2:-fast}" -w stop >/dev/null)
}

case "${1:-}" in
start)
    # A short folder: the socket's path must stay under 107 bytes.
    dir=$(mktemp -d /tmp/tpg.XXXXXX)
    chmod 755 "$dir"
    [ "$owner" = "$caller" ] || chown "$owner" "$dir"
    pwfile="$dir/pw"
    head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$pwfile"
    [ "$owner" = "$caller" ] || chown "$owner" "$pwfile"
    (cd "$dir" && as_owner "$bindir/initdb" -D "$dir/data" -U postgres --pwfile="$pwfile" -E UTF8 \
        --locale=C.UTF-8 --no-sync -A scram-sha-256 >/dev/null)
    rm -f "$pwfile"
    cat > "$dir/hba" <<HBA
local all postgres peer map=setup
local replication postgres peer map=setup
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
HBA
    printf 'setup %s postgres\nsetup postgres postgres\n' "$caller" > "$dir/ident"
    as_owner cp "$dir/hba" "$dir/data/pg_hba.conf"
    as_owner cp "$dir/ident" "$dir/data/pg_ident.conf"
    rm -f "$dir/hba" "$dir/ident"
    start_server "$dir"
    port=$(cat "$dir/port")

    librarian=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    reader=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    "$bindir/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -v lp="$librarian" -v rp="$reader" >/dev/null <<'SQL'
CREATE ROLE librarian LOGIN PASSWORD :'lp';
CREATE ROLE reader LOGIN PASSWORD :'rp';
SQL
    umask 077
    {
        echo "127.0.0.1:$port:*:librarian:$librarian"
        echo "127.0.0.1:$port:*:reader:$reader"
        echo "$dir:$port:*:librarian:$librarian"
        echo "$dir:$port:*:reader:$reader"
    } > "$dir/pgpass"
    echo "TOMARIY_TEST_PG_DIR=$dir; export TOMARIY_TEST_PG_DIR"
    echo "TOMARIY_TEST_PG_HOST=$dir; export TOMARIY_TEST_PG_HOST"
    echo "TOMARIY_TEST_PG_PORT=$port; export TOMARIY_TEST_PG_PORT"
    echo "PGPASSFILE=$dir/pgpass; export PGPASSFILE"
    ;;
standby)
    primary=$2
    primary_port=$(cat "$primary/port")
    dir=$(mktemp -d /tmp/tpg.XXXXXX)
    chmod 755 "$dir"
    [ "$owner" = "$caller" ] || chown "$owner" "$dir"
    # A copy of the primary taken over the replication protocol; -R writes the settings that
    # make the copy follow the primary as a standby. A fast checkpoint starts it at once, where
    # the default spread one can take a minute and more after the primary's first writes.
    (cd "$dir" && as_owner "$bindir/pg_basebackup" -h "$primary" -p "$primary_port" -U postgres \
        -D "$dir/data" -R -X stream -c fast >/dev/null)
    start_server "$dir"
    port=$(cat "$dir/port")
    # The standby takes the primary's settings, socket folder included: each keeps its own.
    librarian=$(sed -n "s/^127.0.0.1:$primary_port:\*:librarian://p" "$primary/pgpass")
    reader=$(sed -n "s/^127.0.0.1:$primary_port:\*:reader://p" "$primary/pgpass")
    {
        echo "127.0.0.1:$port:*:librarian:$librarian"
        echo "127.0.0.1:$port:*:reader:$reader"
        echo "$dir:$port:*:librarian:$librarian"
        echo "$dir:$port:*:reader:$reader"
    } >> "$primary/pgpass"
    echo "TOMARIY_TEST_PG_STANDBY_DIR=$dir; export TOMARIY_TEST_PG_STANDBY_DIR"
    echo "TOMARIY_TEST_PG_STANDBY_PORT=$port; export TOMARIY_TEST_PG_STANDBY_PORT"
    ;;
restart)
    start_server "$2" "$(cat "$2/port")"
    ;;
stop)
    stop_server "$2"
    ;;
crash)
    stop_server "$2" immediate
    ;;
remove)
    case "$2" in /tmp/tpg.*) ;; *) echo "not a folder of this script: $2" >&2; exit 1 ;; esac
    stop_server "$2" || true
    rm -rf "$2"
    ;;
*)
    echo "usage: $0 start | standby DIR | restart DIR | stop DIR | crash DIR | remove DIR" >&2
    exit 2
    ;;
esac
