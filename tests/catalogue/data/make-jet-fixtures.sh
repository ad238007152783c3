#!/bin/sh
# Makes the two Access fixtures with non-English text from public test files (see SOURCES.md) by
# overwriting the bytes of stored values in place, keeping every length, so no Access program is
# needed. Run from this folder with the shared fixtures folder as the argument.
set -eu
src="$1"

# Jet 3 keeps text as bytes of the writer's code page: two values become Windows-1251 Cyrillic.
cp "$src/tika_testAccess_V1997.mdb" jet3-cp1251.mdb
chmod u+w jet3-cp1251.mdb
printf 'Толстой' | iconv -f UTF-8 -t CP1251 | dd of=jet3-cp1251.mdb bs=1 seek=65474 conv=notrunc status=none
printf 'Пушкин А.' | iconv -f UTF-8 -t CP1251 | dd of=jet3-cp1251.mdb bs=1 seek=65481 conv=notrunc status=none

# Jet 4 "compressed Unicode" (FF FE, then one byte a character, a zero byte switching to two-byte
# UCS-2 and back): "One" becomes "Öne" (a one-byte Latin-1 letter) and "Three" becomes "Юг"
# (a switch to UCS-2 and two Cyrillic letters).
cp "$src/mdbreader_creation-date_V2000.mdb" jet4-unicode.mdb
chmod u+w jet4-unicode.mdb
printf '\326' | dd of=jet4-unicode.mdb bs=1 seek=131062 conv=notrunc status=none
printf '\000\056\004\063\004' | dd of=jet4-unicode.mdb bs=1 seek=131024 conv=notrunc status=none
