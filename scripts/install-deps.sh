#!/bin/sh
# Installs the Debian packages that building, running and testing the catalogue need,
# and only those that are missing, so a second run is quick.
# Usage: scripts/install-deps.sh [--tests]   (--tests adds what the test suite needs)
set -eu

packages="cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3
libxlsxwriter-dev zlib1g-dev fonts-dejavu-core qt6-translations-l10n libcups2-dev mdbtools-dev libpq-dev libyaz-dev"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages cups printer-driver-cups-pdf python3-openpyxl poppler-utils xauth xvfb clang libclang-rt-14-dev
    clang-format-14 desktop-file-utils appstream x11-utils postgresql-15 yaz idzebra-2.0 iproute2
    libreoffice-writer-nogui"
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
