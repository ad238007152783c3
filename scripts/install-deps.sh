#!/bin/sh
# Installs the Debian packages that building, running and testing the catalogue need,
# and only those that are missing, so a second run is quick.
# Usage: scripts/install-deps.sh [--tests | --bench | --screenshots]   (what the test suite, the
#        benchmarks or the README's pictures need)
set -eu

# Building: the compiler and CMake, Qt, SQLite, libxlsxwriter (whose pkg-config file links zlib
# without pulling it in), CUPS, mdbtools (import-mdb), libpq, YAZ and the ISBN agency's range
# table (python3-stdnum), libzip and libxml2 (the Federal list's DOCX), libzint's encoding library
# for the barcodes of labels. Running: the sqlite3 command (the benchmarks' baseline), the typeface
# that stands in for MS Sans Serif, Qt's Russian texts and xdg-open, which hands an exported
# workbook to the spreadsheet program.
packages="cmake g++ make pkg-config qt6-base-dev libsqlite3-dev sqlite3 libxlsxwriter-dev zlib1g-dev
libcups2-dev mdbtools-dev libpq-dev libyaz-dev fonts-dejavu-core qt6-translations-l10n xdg-utils
python3-stdnum libzip-dev libxml2-dev libzint-dev"
# Testing: the print system with its PDF queue, openpyxl and poppler to read workbooks and PDF
# files back, Xvfb with xauth (xvfb-run) and the X tools, clang for the fuzz targets and the
# formatting check, the desktop files' validators, and the servers: PostgreSQL 15, YAZ's tools
# and Zebra, found listening through ss (iproute2); LibreOffice Writer reads a list written as .odt;
# systemd-analyze (systemd) checks the daily backup's unit; locales generates the Russian locale;
# zbarimg reads the printed labels' barcodes back, and glabels' sheet templates are read by name.
# Benchmarks: DB Browser for SQLite (sqlitebrowser), bench_startup's baseline beside the program
# under Xvfb, and the PostgreSQL server of bench_server and bench_changefeed.
if [ "${1:-}" = "--bench" ]; then
    packages="$packages sqlitebrowser xauth xvfb postgresql-15"
fi
# The README's pictures: Xvfb, the X tools, ImageMagick's import and xdotool, which types and
# clicks into the program's windows as a librarian does; the sheet of labels is rendered from
# the tool's PDF by pdftoppm (poppler-utils) on a glabels sheet template.
if [ "${1:-}" = "--screenshots" ]; then
    packages="$packages xvfb x11-utils imagemagick xdotool poppler-utils glabels-data"
fi
tests=no
if [ "${1:-}" = "--tests" ]; then
    tests=yes
    packages="$packages cups printer-driver-cups-pdf python3-openpyxl poppler-utils xauth xvfb x11-utils
    clang libclang-rt-14-dev clang-format-14 desktop-file-utils appstream postgresql-15 yaz idzebra-2.0 iproute2
    libreoffice-writer-nogui systemd locales zbar-tools glabels-data"
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The tests run as a Russian desktop does, with ru_RU.UTF-8 generated: libpq and the C library
# then have their own Russian texts, and the program's must not depend on them.
generate_russian_locale() {
    locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
    echo "Generating the locale ru_RU.UTF-8"
    if grep -q '^# *ru_RU\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        $sudo sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
}

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
[ "$tests" = no ] || generate_russian_locale
