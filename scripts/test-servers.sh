# Sourced by scripts/test.sh and scripts/test-sanitize.sh once "$root", "$build" and
# "$with_print_queue" (yes or no) are set: starts what the tests talk to (with_print_queue=yes:
# the print system and its cups-pdf queues; a throw-away PostgreSQL server; the Zebra server of
# the fetch tests) and stops the two servers however the run ends. Under CI=true a service that
# does not start ends the run, since the suites that need it would fail anyway.

system_default_printer() {
    lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p'
}

previous_default_printer=""
if [ "${with_print_queue:-no}" = yes ]; then
    previous_default_printer=$(system_default_printer || true)
    if ! "$root/scripts/start-cups.sh" >/dev/null; then
        if [ "${CI:-}" = true ]; then
            echo "test-servers.sh: the print system could not be started" >&2
            exit 1
        fi
        echo "warning: the print system could not be started; the printing tests will be skipped" >&2
    fi
fi

stop_test_servers() {
    [ -n "${zebra_state:-}" ] && "$root/scripts/stop-zebra.sh" "$zebra_state"
    [ -n "${TOMARIY_TEST_PG_DIR:-}" ] && "$root/scripts/start-postgres.sh" remove "$TOMARIY_TEST_PG_DIR"
    # The suites point only their own processes at their queue, by name; should the machine's
    # default printer have changed during the run all the same, the user's is put back.
    if [ -n "$previous_default_printer" ] && [ "$(system_default_printer || true)" != "$previous_default_printer" ]; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo /usr/sbin/lpadmin -d "$previous_default_printer" || true
    fi
    return 0
}
trap stop_test_servers EXIT

postgres_settings=$("$root/scripts/start-postgres.sh" start)
eval "$postgres_settings"

mkdir -p "$build"
zebra_state="$build/zebra.state"
"$root/scripts/start-zebra.sh" "$zebra_state"
TOMARIY_ZEBRA=$(sed -n 's/^TOMARIY_ZEBRA=//p' "$zebra_state")
export TOMARIY_ZEBRA
