#pragma once
// The check against the Federal list of extremist materials as documents: the candidates of one
// check, and the journal of checks the commission signs. CSV carries the figures and rows a
// spreadsheet needs; print adds the title, the list's version and the lines for signatures.

#include "RegisterDocument.h"
#include "catalogue/federallist/CheckJournal.h"

// The candidates, best first. CSV is one row per candidate with the columns Номер записи
// списка, Текст записи, Key, Автор, Название, Инвентарные номера, Оценка, Решение and
// nothing else; print heads them with the date, the list's version and the figures.
RegisterDocument ListCheckDocument(const CheckResult &result, const ListVersion &version, const QDate &date,
                                   RegisterFormat format);

// The journal, its entries in the order given. Print sets each entry out with its confirmed
// matches and the commission's signature lines; CSV is one row per confirmed match (a check
// without one is a row of its own) with the entry's figures repeated.
RegisterDocument CheckJournalDocument(const std::vector<JournalEntry> &journal, RegisterFormat format);
