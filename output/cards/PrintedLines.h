#pragma once
// Where a printed description may break between lines, as cards (ГОСТ 7.51-98) and lists set it:
// never before a mark of prescribed punctuation (": АСТ" does not begin a line), nor inside a
// name ("Ф. А. Абрамов", "Пушкин, А. С."), a supplied element ("[Б. м.]", "[и др.]"), "ISBN
// 978-…", or a number and its abbreviation ("352 с.", "Т. 1"). The blanks there become no-break
// spaces; the text is otherwise unchanged.

#include <QString>

QString WithLineBreaksBound(const QString &text);
