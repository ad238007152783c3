# Sourced by scripts/test.sh and scripts/test-sanitize.sh once "$root" and "$build" are set:
# starts what the tests talk to (the print system, a throw-away PostgreSQL server, the Zebra
# server of the fetch tests) and stops the two servers however the run ends.

if [ -x "$root/scripts/start-cups.sh" ]; then
    "$root/scripts/start-cups.sh" || echo "warning: the print system could not be started; printing tests will be skipped"
fi

stop_test_servers() {
    [ -n "${zebra_state:-}" ] && "$root/scripts/stop-zebra.sh" "$zebra_state"
    [ -n "${TOMARIY_TEST_PG_DIR:-}" ] && "$root/scripts/start-postgres.sh" remove "$TOMARIY_TEST_PG_DIR"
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
