#!/bin/sh
# Starts a Zebra server (idzebra-2.0) for the fetch tests: a temporary folder under /tmp, three
# databases loaded from the MARC test data, "rusmarc" (RUSMARC/UNIMARC records), "marc21"
# (MARC 21) and "checks" (MARC 21 records a fetch must not store as they come), answering
# Z39.50 and SRU on one free port of 127.0.0.1. Installs nothing (scripts/install-deps.sh
# --tests does that).
# Usage: scripts/start-zebra.sh [STATE_FILE]   (default: build/zebra.state in the project)
# The state file gets TOMARIY_ZEBRA=127.0.0.1:PORT, the folder and the server's pid, for the
# tests (which also read TOMARIY_ZEBRA from the environment) and for scripts/stop-zebra.sh.
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
state=${1:-"$root/build/zebra.state"}
data="$root/tests/marc/data"

for tool in zebraidx zebrasrv yaz-marcdump ss; do
    if ! command -v "$tool" >/dev/null; then
        echo "start-zebra.sh: $tool is missing: run scripts/install-deps.sh --tests" >&2
        exit 1
    fi
done
modules=$(ls -d /usr/lib/*/idzebra-2.0/modules /usr/lib/idzebra-2.0/modules 2>/dev/null | head -n 1)
if [ -z "$modules" ]; then
    echo "start-zebra.sh: the Zebra filter modules are missing (libidzebra-2.0-modules)" >&2
    exit 1
fi

dir=$(mktemp -d /tmp/tomariy-zebra.XXXXXX)
mkdir "$dir/register"

cat >"$dir/zebra.cfg" <<CFG
profilePath: $dir:/usr/share/idzebra-2.0/tab
modulePath: $modules
attset: bib1.att
attset: explain.att
register: $dir/register:20M
lockDir: $dir
setTmpDir: $dir
keyTmpDir: $dir
CFG

# Zebra's stock word index, as most library servers have it: ISBNs are indexed as the records
# write them, so a hyphenated 010$a ("5-85186-070-7") is found by its hyphenated form only,
# never by the bare digits. The fetch asks for every form; the tests check that it must.
# The stock MARC 21 rules with the ISBN (020$a) indexed, which they leave out; Zebra has no
# UNIMARC rules, so a small set: ISBN, title and author. As many servers do, a search for an
# ISBN also finds a record that names it as cancelled (020$z) or only as its EAN (024$a).
sed 's/^marc usmarc.mar$/marc usmarc.mar\nencoding utf-8\nmelm 020$a ISBN\nmelm 020$z ISBN\nmelm 024$a ISBN/' \
    /usr/share/idzebra-2.0/tab/marc21.abs >"$dir/marc21.abs"
cat >"$dir/unimarc.abs" <<'ABS'
name unimarc
attset bib1.att
esetname F @
esetname B @
marc usmarc.mar
encoding utf-8
xpath disable
all any
melm 010$a ISBN
melm 200$a title
melm 700$a author
ABS

# The server offers each database's MARC under the three syntax names and as MARCXML for SRU.
cat >"$dir/yazgfs.xml" <<XML
<yazgfs>
  <server>
    <config>$dir/zebra.cfg</config>
    <cql2rpn>/usr/share/yaz/etc/pqf.properties</cql2rpn>
    <retrievalinfo>
      <retrieval syntax="usmarc"><backend syntax="usmarc" name="F"/></retrieval>
      <retrieval syntax="unimarc"><backend syntax="usmarc" name="F"/></retrieval>
      <retrieval syntax="rusmarc"><backend syntax="usmarc" name="F"/></retrieval>
      <retrieval syntax="xml" name="marcxml">
        <backend syntax="usmarc" name="F">
          <marc inputformat="marc" outputformat="marcxml" inputcharset="utf-8"/>
        </backend>
      </retrieval>
    </retrievalinfo>
  </server>
</yazgfs>
XML

# The records, as UTF-8 ISO 2709.
yaz-marcdump -f cp1251 -t utf-8 -o marc "$data/marcrecord_rusmarc_2.iso" >"$dir/rusmarc-1.mrc" 2>/dev/null
yaz-marcdump -i marcxml -o marc "$data/marcrecord_marcxml_1.xml" >"$dir/rusmarc-2.mrc"
cp "$data/pymarc_testunimarc.dat" "$dir/rusmarc-3.mrc"
yaz-marcdump -f cp1251 -t utf-8 -l 9=97 -o marc "$data/pymarc_1251.dat" >"$dir/marc21-1.mrc"
cp "$data/yaz_marccol5.u8.marc" "$dir/marc21-2.mrc"
cp "$data/fetch_checks.mrc" "$dir/checks-1.mrc"

cd "$dir"
{
    zebraidx -c zebra.cfg -d rusmarc init
    zebraidx -c zebra.cfg -d rusmarc -t grs.marcxml.unimarc update rusmarc-1.mrc rusmarc-2.mrc rusmarc-3.mrc
    zebraidx -c zebra.cfg -d marc21 -t grs.marcxml.marc21 update marc21-1.mrc marc21-2.mrc
    zebraidx -c zebra.cfg -d checks -t grs.marcxml.marc21 update checks-1.mrc
} >"$dir/zebraidx.log" 2>&1 || {
    echo "start-zebra.sh: indexing failed; see $dir/zebraidx.log" >&2
    exit 1
}

listening() {
    # $1 port, $2 pid: the port is listened on by that very process.
    ss -Htlnp "sport = :$1" 2>/dev/null | grep -q "pid=$2,"
}

alive() {
    # A dead server may linger as a zombie until it is reaped, which kill -0 takes for alive.
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

for attempt in 1 2 3 4 5 6 7 8 9 10; do
    port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 40000 ))
    ss -Htln "sport = :$port" | grep -q . && continue
    zebrasrv -f "$dir/yazgfs.xml" -l "$dir/zebrasrv.log" "tcp:127.0.0.1:$port" </dev/null >/dev/null 2>&1 &
    pid=$!
    tries=0
    while alive "$pid" && ! listening "$port" "$pid" && [ "$tries" -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    if listening "$port" "$pid"; then
        mkdir -p "$(dirname "$state")"
        printf 'TOMARIY_ZEBRA=127.0.0.1:%s\nTOMARIY_ZEBRA_DIR=%s\nTOMARIY_ZEBRA_PID=%s\n' "$port" "$dir" "$pid" >"$state"
        echo "Zebra on 127.0.0.1:$port (databases rusmarc, marc21, checks), state in $state"
        exit 0
    fi
    kill "$pid" 2>/dev/null || true
done
echo "start-zebra.sh: zebrasrv did not start; see $dir/zebrasrv.log" >&2
exit 1
