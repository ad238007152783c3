#!/bin/sh
# Takes the README's picture of the window "Сверка с Федеральным списком…" of the real program,
# under Xvfb, over a made-up catalogue with copies and a made-up list (every book, author, court
# and entry below is invented): the list loaded through the file dialog, the catalogue checked,
# three candidates decided, as a librarian does it by the keyboard.
# Builds the program when it is not built yet. Needs Xvfb (xvfb), xwininfo (x11-utils), import
# (imagemagick) and xdotool, which types the keys: scripts/install-deps.sh --screenshots installs them.
# Usage: scripts/screenshot-federal-list.sh [PNG]   (default docs/federal-list.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/federal-list.png"}
. "$root/scripts/window-picture.sh"
picture_needs Xvfb xwininfo import xdotool
picture_build tomariy tomariy-catalogue

printf '[service]\n' >"$work/tomariy.conf"
catalogue() { "$bin/tomariy-catalogue" "$@" >/dev/null; }
cat >"$work/books.csv" <<'EOF'
УДК,ББК,Автор,Название,Издательство,Год,Объем,ISBN
821.161.1-31,84(2Рос=Рус)6,Вымыслов А. П.,Выдуманная история,Небывальщина,2011,212 с.,
821.161.1-31,84(2Рос=Рус)6,Сочинёнов К. Л.,Выдуманная история,Сказ,2016,240 с.,
2-1,86.3,Небылицын В. С.,Небывалое учение,Сказ,2008,96 с.,
821.161.1-93,84(2Рос=Рус)6,Фантазёрова О. И.,Сказки старого маяка,Небывальщина,2020,64 с.,
908,26.89,Сочинёнов К. Л.,Тропинки мнимого леса,Сказ,2019,180 с.,
821.161.1-31,84(2Рос=Рус)6,Придумкина Е. А.,Придуманный призыв к рассвету,Сказ,2015,310 с.,
EOF
picture_program_folder "$work/books.csv"
cat >"$work/items.csv" <<'EOF'
Key;Экземпляров;Цена
1;2;350,00
2;1;380,00
3;1;120,00
4;3;210,00
5;1;290,00
6;1;400,00
EOF
catalogue receive "$work/db.mdb" "$work/items.csv" --date 2026-09-01 --source "ООО «Небывальщина»" \
    --document "накладная № 7" --first-inventory 1500
cat >"$work/list.txt" <<'EOF'
1. Книга А. П. Вымыслова «Выдуманная история» (решение Нигдеградского районного суда от 12.03.2019)
2. Брошюра «Небывалое учение» (решение Мнимого городского суда от 05.06.2020)
3. Листовка «Придуманный призыв» (решение Нигдеградского районного суда от 17.11.2021)
4. Видеоролик «Пустые страницы» (решение Небывалого областного суда от 02.02.2022)
EOF

picture_display
picture_start
federal=$(picture_service_item "Сверка с Федеральным списком")
# The candidates' table has the focus; Tab goes to «Загрузить список…».
picture_keys Tab space
picture_window "Федеральный список" >/dev/null
xdotool type --delay 30 "$work/list.txt"
sleep 0.5
# The first Enter may only close the list of completions under the name.
picture_keys Return
xwininfo -root -children | grep -q '"Федеральный список"' && picture_keys Return
picture_keys Tab space     # «Проверить каталог»
picture_keys Tab space     # «Совпадает» on the first candidate
picture_keys space         # and on the second
picture_keys Tab space     # «Не совпадает» on the third, the same title by another author
# Back in the table on the first candidate, a confirmed match whose copies can make an act.
picture_keys shift+Tab shift+Tab shift+Tab shift+Tab ctrl+Home
picture_take "$federal" "$out"
