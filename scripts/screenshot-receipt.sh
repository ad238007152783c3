#!/bin/sh
# Takes a picture of the real "Поступление" window for the README, under Xvfb, over a small
# made-up catalogue: the window opened from the Сервис menu by keys, a delivery's source and
# document typed, two ISBNs scanned with their counts and prices, "Принять" pressed, so that the
# picture shows the КСУ record and the inventory numbers each line got.
# Builds the program when it is not built yet. Needs Xvfb (xvfb), xwininfo (x11-utils), import
# (imagemagick) and xdotool: scripts/install-deps.sh --screenshots installs them.
# Usage: scripts/screenshot-receipt.sh [PNG]   (default docs/receipt-window.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/receipt-window.png"}
. "$root/scripts/window-picture.sh"
picture_needs Xvfb xwininfo import xdotool
picture_build tomariy tomariy-catalogue

cat >"$work/books.csv" <<'EOF'
УДК,ББК,Автор,Название,Издательство,Год,Объем,ISBN
821.161.1-31,84(2Рос=Рус)1,Пришвин М. М.,Кладовая солнца,Детская литература,2021,96 с.,978-5-08-006453-1
821.161.1-93,84(2Рос=Рус)6,Носов Н. Н.,Приключения Незнайки и его друзей,Махаон,2020,224 с.,978-5-389-07461-3
821.161.1-93,84(2Рос=Рус)6,Драгунский В. Ю.,Денискины рассказы,АСТ,2019,160 с.,978-5-17-098765-8
51(075.3),22.1я72,Петерсон Л. Г.,Математика. 3 класс. Часть 1,Просвещение,2022,112 с.,978-5-09-087654-4
EOF
picture_program_folder "$work/books.csv"
printf '[service]\n' >"$work/tomariy.conf"

picture_display
picture_start
receipt=$(picture_service_item "Поступление")

# The fields are reached by a click at their place in the window's layout (760 × 480 pixels):
# the date keeps today; the source and the document are typed; the fund (основной) and the
# balance stay as they are.
eval "$(xdotool getwindowgeometry --shell "$receipt")"
field() {
    xdotool mousemove --window "$receipt" "$1" "$2" click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$3"
}
field 400 50 "ООО «Книжный мир»"
field 400 78 "накладная № 17"
# Each line: its count and price first, then the ISBN scanned (the digits, then Enter).
line() {
    field 530 160 "$2"
    field 686 160 "$3"
    field 200 160 "$1"
    xdotool key Return
    sleep 0.3
}
line 9785080064531 3 "310,00"
line 9785389074613 2 "545,50"
# "Принять" is the first button of the bottom row.
xdotool mousemove --window "$receipt" 50 $((HEIGHT - 22)) click 1
picture_take "$receipt" "$out"
