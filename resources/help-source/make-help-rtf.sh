#!/bin/sh
# Makes resources/help.rtf from help.html with LibreOffice, so that the help file is RTF as a
# word processor writes it. Run it by hand after editing help.html and commit both files;
# the build itself never needs LibreOffice (install it with
# `apt-get install libreoffice-writer-nogui` where it is missing).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A profile of its own keeps the conversion independent of the user's LibreOffice settings.
soffice -env:UserInstallation="file://$work/profile" --headless \
    --infilter="HTML (StarWriter)" --convert-to "rtf:Rich Text Format" \
    --outdir "$work" "$here/help.html" >/dev/null
mv "$work/help.rtf" "$here/../help.rtf"
echo "written: $here/../help.rtf"
