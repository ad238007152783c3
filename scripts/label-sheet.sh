#!/bin/sh
# Makes the README's picture of a sheet of labels: a program folder of its own with the sample
# catalogue, a made-up author table, a batch of copies received, and the tool's labels of that
# batch on an Avery L7160 sheet, its upper part rendered by pdftoppm.
# Builds the tool when it is not built yet. Needs glabels-data (the sheet), poppler-utils
# (pdftoppm) and imagemagick (the picture's frame): scripts/install-deps.sh --screenshots
# installs them.
# Usage: scripts/label-sheet.sh [PNG]   (default docs/label-sheet.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/label-sheet.png"}
. "$root/scripts/window-picture.sh"
picture_needs pdftoppm convert
picture_build tomariy-catalogue tomariy-catalogue-print

tool="$bin/tomariy-catalogue"
export LC_ALL=C.UTF-8

"$tool" create "$work/db.mdb" >/dev/null
"$tool" import-csv "$work/db.mdb" "$root/resources/sample-catalogue.csv" >/dev/null
# Made up for the picture, one line a letter: a library loads its own author table.
cat >"$work/authors.txt" <<'TABLE'
# made up for the README's picture
Б 12
Д 43
К 49
М 15
О 37
П 91
С 83
Ч 56
TABLE
cat >"$work/tomariy.conf" <<'CONF'
[labels]
library = Школа № 5
author-table = authors.txt
CONF
# The table has entries for some letters only: the other records keep no mark.
"$tool" author-marks "$work" >/dev/null 2>&1 || true
printf 'Key;Экземпляров;Цена\n6;2;450,00\n12;1;380,00\n14;1;290,00\n25;1;310,00\n29;1;520,00\n33;1;1240,00\n35;1;640,00\n39;1;270,00\n' >"$work/items.csv"
"$tool" receive "$work/db.mdb" "$work/items.csv" --date 2027-01-10 --source "ООО «Книжный мир»" \
    --document "накладная № 17" --first-inventory 1500 >/dev/null
"$tool" labels "$work/db.mdb" "$work/labels.pdf" --sheet "Avery L7160" --kind both --batch 1 >/dev/null

# The three rows printed, at a resolution the README shows at its width.
pdftoppm -r 110 -png -singlefile -x 0 -y 0 -W 910 -H 620 "$work/labels.pdf" "$work/sheet"
mkdir -p "$(dirname "$out")"
convert "$work/sheet.png" -bordercolor '#b0b0b0' -border 1 "$out"
echo "Wrote $out"
