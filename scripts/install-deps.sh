#!/bin/sh
# Installs the Debian packages that building, running and testing the catalogue need,
# and only those that are missing, so a second run is quick.
# Usage: scripts/install-deps.sh [--tests]   (--tests adds what the test suite needs)
set -eu

# Building: the compiler and CMake, Qt, SQLite, libxlsxwriter (whose pkg-config file links zlib
# without pulling it in), CUPS, mdbtools (import-mdb), libpq, YAZ and the ISBN agency's range
# table (python3-stdnum), libzint's encoding library for the barcodes of labels. Running: the sqlite3 command (the benchmarks' baseline), the typeface that stands in for MS Sans Serif, Qt's
# Russian texts and xdg-open, which hands an exported workbook to the spreadsheet program.
packages="cmake g++ make pkg-config qt6-base-dev libsqlite3-dev sqlite3 libxlsxwriter-dev zlib1g-dev
libcups2-dev mdbtools-dev libpq-dev libyaz-dev fonts-dejavu-core qt6-translations-l10n xdg-utils
python3-stdnum libzint-dev"
# Testing: the print system with its PDF queue, openpyxl and poppler to read workbooks and PDF
# files back, Xvfb with xauth (xvfb-run) and the X tools, clang for the fuzz targets and the
# formatting check, the desktop files' validators, and the servers: PostgreSQL 15, YAZ's tools
# and Zebra, found listening through ss (iproute2); LibreOffice Writer reads a list written as .odt;
# zbarimg reads the printed labels' barcodes back, and glabels' sheet templates are read by name.
if [ "${1:-}" = "--tests" ]; then
    packages="$packages cups printer-driver-cups-pdf python3-openpyxl poppler-utils xauth xvfb x11-utils
    clang libclang-rt-14-dev clang-format-14 desktop-file-utils appstream postgresql-15 yaz idzebra-2.0 iproute2
    libreoffice-writer-nogui zbar-tools glabels-data"
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
