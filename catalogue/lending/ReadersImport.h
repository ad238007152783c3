#pragma once
// A class list brought in as readers (READERS.csv): UTF-8 or Windows-1251, separated by commas
// or semicolons, with a header naming the columns Фамилия, Имя, Отчество and Класс, and
// optionally Билет and Год рождения; other columns are left alone. It is taken whole or refused
// whole: every row that does not fit is listed with its line, and then no reader is added.
//
// A row without a card gets the next free one. Generated cards are "R" and six digits
// (R000001, R000002, …), on from the highest card of that form: the letter keeps a card from
// ever reading as a copy's barcode, which by default is the inventory number's digits.

#include "LendingIndex.h"
#include "catalogue/ImportTypes.h"

// The card a new reader gets: one past the highest card of the form R000001 among `readers`.
QString NextCardNumber(const std::vector<Reader> &readers);

// A refused file of readers: every bad row, with its line ("строка 4") and what is wrong.
class ReadersRefused : public RowsRefused {
public:
    explicit ReadersRefused(std::vector<SkippedRow> rows);
};

// The readers the file adds (id 0, the store gives them; category учитель for the group
// "учитель", сотрудник for "сотрудник", else учащийся). Throws ReadersRefused for bad rows (a
// missing surname, name or class, a card that a reader, a copy's barcode or another row has, a
// year of birth that is no year from 1900 to `today`'s) and Exception for a file that cannot be
// read at all (not text, no header, a column missing, no rows).
std::vector<Reader> ReadReaders(const QByteArray &bytes, const LendingIndex &index, const QDate &today);
