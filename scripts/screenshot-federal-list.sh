#!/bin/sh
# Takes the README's picture of the window "Сверка с Федеральным списком…" of the real program,
# under Xvfb, over a made-up catalogue with copies and a made-up list (every book, author, court
# and entry below is invented): the list loaded through the file dialog, the catalogue checked,
# two candidates decided, as a librarian does it by the keyboard.
# Builds the program when it is not built yet. Needs Xvfb (xvfb), xwininfo (x11-utils), import
# (imagemagick) and xdotool, which types the keys.
# Usage: scripts/screenshot-federal-list.sh [PNG]   (default docs/federal-list.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/federal-list.png"}
bin="$root/build/bin"

for tool in Xvfb xwininfo import xdotool; do
    command -v "$tool" >/dev/null || {
        echo "screenshot-federal-list.sh: $tool is missing (apt-get install xvfb x11-utils imagemagick xdotool)" >&2
        exit 1
    }
done
if [ ! -x "$bin/tomariy" ] || [ ! -x "$bin/tomariy-catalogue" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j"$(nproc)" --target tomariy tomariy-catalogue
fi

work=$(mktemp -d)
server=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cp "$bin/tomariy" "$work/tomariy"
cp "$root/resources/help.rtf" "$work/help.rtf"
printf '[service]\n' >"$work/tomariy.conf"
catalogue() { "$bin/tomariy-catalogue" "$@" >/dev/null; }

catalogue create "$work/db.mdb"
cat >"$work/books.csv" <<'EOF'
УДК,ББК,Автор,Название,Издательство,Год,Объем,ISBN
821.161.1-31,84(2Рос=Рус)6,Вымыслов А. П.,Выдуманная история,Небывальщина,2011,212 с.,
821.161.1-31,84(2Рос=Рус)6,Сочинёнов К. Л.,Выдуманная история,Сказ,2016,240 с.,
2-1,86.3,Небылицын В. С.,Небывалое учение,Сказ,2008,96 с.,
821.161.1-93,84(2Рос=Рус)6,Фантазёрова О. И.,Сказки старого маяка,Небывальщина,2020,64 с.,
908,26.89,Сочинёнов К. Л.,Тропинки мнимого леса,Сказ,2019,180 с.,
821.161.1-31,84(2Рос=Рус)6,Придумкина Е. А.,Придуманный призыв к рассвету,Сказ,2015,310 с.,
EOF
catalogue import-csv "$work/db.mdb" "$work/books.csv"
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

Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>/dev/null &
server=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1)); [ $tries -le 100 ] || { echo "screenshot-federal-list.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 "$work/tomariy" &
program=$!
# Waits for a window whose title holds $1 and prints its id.
window() {
    tries=0
    while :; do
        found=$(xwininfo -root -children | awk -v title="$1" 'index($0, "\"" title) { print $1; exit }')
        [ -n "$found" ] && { echo "$found"; return; }
        tries=$((tries + 1)); [ $tries -le 100 ] || { echo "screenshot-federal-list.sh: no window \"$1\"" >&2; exit 1; }
        sleep 0.1
    done
}
keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
window "TEV" >/dev/null
sleep 1
# Сервис is the fourth menu; «Сверка с Федеральным списком…» its sixth item.
keys alt
keys Right Right Right Down
keys Down Down Down Down Down Return
federal=$(window "Сверка с Федеральным списком")
# The candidates' table has the focus; Tab goes to «Загрузить список…».
keys Tab space
window "Федеральный список" >/dev/null
xdotool type --delay 30 "$work/list.txt"
sleep 0.5
# The first Enter may only close the list of completions under the name.
keys Return
xwininfo -root -children | grep -q '"Федеральный список"' && keys Return
keys Tab space     # «Проверить каталог»
keys Tab space     # «Совпадает» on the first candidate
keys space         # and on the second
keys Tab space     # «Не совпадает» on the third, the same title by another author
# Back in the table on the first candidate, a confirmed match whose copies can make an act.
keys shift+Tab shift+Tab shift+Tab shift+Tab ctrl+Home
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$federal" "$out"
echo "Wrote $out"
