#!/bin/sh
# Takes the README's picture of the window "Проверка фонда" of the real program, under Xvfb, over
# a made-up school library (every book and author below is invented) with copies in the main and
# the textbooks' fund: the window opened from the Сервис menu, a stocktaking of the main fund
# begun in it and four copies scanned by the keyboard, as a scanner types them (two на месте, a
# textbook that is не на своём месте and a barcode that is нет в каталоге).
# Builds the program when it is not built yet. Needs Xvfb (xvfb), xwininfo (x11-utils), import
# (imagemagick) and xdotool, which types the keys: scripts/install-deps.sh --screenshots installs them.
# Usage: scripts/screenshot-stocktaking.sh [PNG]   (default docs/stocktaking-window.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/stocktaking-window.png"}
. "$root/scripts/window-picture.sh"
picture_needs Xvfb xwininfo import xdotool
picture_build tomariy tomariy-catalogue

printf '[service]\n' >"$work/tomariy.conf"
cat >"$work/books.csv" <<'BOOKS'
УДК,ББК,Автор,Название,Издательство,Год,Объем,ISBN
821.161.1-93,84(2Рос=Рус)6,Вымыслов А. П.,Сказки старого маяка,Небывальщина,2018,96 с.,
821.161.1-31,84(2Рос=Рус)6,Сочинёнова К. Л.,Тропинки мнимого леса,Сказ,2020,212 с.,
908,26.89,Небылицын В. С.,Родной край без карты,Сказ,2016,144 с.,
51(075.3),22.1я72,Придумкина Е. А.,Математика. 4 класс,Небывальщина,2023,128 с.,
BOOKS
picture_program_folder "$work/books.csv"
# Copies 1500–1504 of the first three books go to the main fund, 1505–1507 of the textbook to
# the textbooks' fund.
printf 'Key;Экземпляров;Цена\n1;2;310,00\n2;2;450,00\n3;1;280,00\n' >"$work/main.csv"
printf 'Key;Экземпляров;Цена\n4;3;520,00\n' >"$work/textbooks.csv"
receive() {
    items=$1
    shift
    "$bin/tomariy-catalogue" receive "$work/db.mdb" "$items" --date 2026-09-01 \
        --source "ООО «Небывальщина»" "$@" >/dev/null
}
receive "$work/main.csv" --document "накладная № 7" --first-inventory 1500
receive "$work/textbooks.csv" --document "накладная № 8" --textbooks

picture_display
picture_start
window=$(picture_service_item "Проверка фонда")
# With none in progress the scope box has the focus: «основной фонд» is its second choice, and
# Tab goes on to «Начать проверку» (the place of «одно место» is disabled). Once begun, the
# barcode field has the focus.
picture_keys Down Tab space
for barcode in 1500 1503 1506 2000999; do
    xdotool type --delay 30 "$barcode"
    picture_keys Return
done
picture_take "$window" "$out"
