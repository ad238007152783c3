#pragma once
// Where the catalogue's eight fields come from in a RUSMARC/UNIMARC or MARC 21 record, and how
// the cataloguer's ISBD punctuation and name forms become the catalogue's ("Пушкин А. С.").
//
// | field        | RUSMARC / UNIMARC                                  | MARC 21                  |
// | УДК          | 675$a                                              | 080$a                    |
// | ББК          | 686$a whose $2 names BBK, else the first 686$a     | 084$a whose $2 names BBK |
// | Автор        | 700 $a with $b (or $g as initials), else 701; none else | 100$a; none else   |
// | Название     | [461 set title. volume.] 200$a [: 200$e while it fits] | 245$a $n $p [: $b]   |
// | Издательство | 210$c, else 214$c                                  | 264$b, else 260$b        |
// | Год          | the year in 210$d (214$d)                          | in 264$c, else 260$c     |
// | Объем        | 215$a                                              | 300$a                    |
// | ISBN         | 010$a                                              | 020$a                    |
//
// A volume of a set (UNIMARC 461 with embedded fields) that names no author, publisher or year
// of its own takes the set's.
//
// The fuller record (the table Details) takes the rest of the description, whole:
//
// | field          | RUSMARC / UNIMARC                           | MARC 21                   |
// | Сведения       | 200$e, all of them, joined by " : "         | 245$b                     |
// | Ответственность| 200$f, then each 200$g, joined by " ; "     | 245$c                     |
// | Издание        | 205$a                                       | 250$a                     |
// | Место          | every 210$a (214$a), joined by " ; "        | every 264$a, else 260$a   |
// | Серия, Выпуск  | 225$a, 225$v; a volume without 225: the set's title in 461 | 490$a, 490$v |
// | Знак           | 908$a (the author mark of Russian cataloguing practice)  | 908$a       |
// | Идентификатор, Источник | 001, 003 (the importer names the file where 003 is missing) | 001, 003 |
//
// A value cut to fit Main keeps its whole in АвторЦеликом, НазваниеЦеликом, ИздательствоЦеликом
// or ОбъемЦеликом: BookIntake fills those.

#include "MarcCharset.h"
#include "MarcRecord.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/description/FullerRecord.h"

// The values as the record gives them; they may be longer than the catalogue's columns.
BookValues MapRecord(const MarcRecord &record, MarcFlavour flavour);
// The fuller record's values as the record gives them; they may be longer than its columns.
FullerRecord MapFullerRecord(const MarcRecord &record, MarcFlavour flavour);

// "Пушкин" and "Александр Сергеевич" (or "А.С.") as "Пушкин А. С.".
QString PersonName(const QString &surname, const QString &forenames);
// The initials of names: "Жан-Поль Сартр" gives "Ж.-П. С.", "А.Г." gives "А. Г.".
QString Initials(const QString &names);
// Without the ISBD punctuation that closes an element: " :", " /", " ;", " =", ",", "." (a
// full stop after a single letter, which closes an initial, stays).
QString WithoutIsbdPunctuation(const QString &value);
