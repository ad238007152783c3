#pragma once
// The registers of the accounts as documents, each for the format it will be written in: the
// КСУ of a year, the inventory book, an act of write-off, the register of books received
// instead of lost ones, the statistics of a year and the list of all copies.

#include "RegisterDocument.h"
#include "catalogue/accounts/ActRegister.h"
#include "catalogue/accounts/InventoryBook.h"
#include "catalogue/accounts/LibraryStatistics.h"
#include "catalogue/accounts/ReplacementRegister.h"
#include "catalogue/accounts/SummaryBook.h"

// The ditto mark of the printed inventory book: the plain quotation mark Russian hands write for
// it, which every font has (the ideographic ditto mark U+3003 is missing from the usual ones).
inline constexpr char16_t kDittoMark[] = u"\"";

RegisterDocument SummaryBookDocument(const SummaryBook &book, RegisterFormat format);
// For the further copies of one title in one batch, print puts the ditto mark in every column
// but the inventory number and the price where the value is the line's above; CSV repeats it.
RegisterDocument InventoryBookDocument(const std::vector<InventoryLine> &lines, Fund fund,
                                       RegisterFormat format);
RegisterDocument ActDocument(const ActRegister &act, RegisterFormat format);
RegisterDocument ReplacementDocument(const std::vector<ReplacementLine> &lines, int year,
                                     RegisterFormat format);
RegisterDocument StatisticsDocument(const std::vector<StatisticsRow> &rows, int year, RegisterFormat format);
// One row per copy: Инвентарный номер, Штрихкод, Key, Автор, Название, Дата поступления,
// Запись КСУ, Цена, На балансе, Фонд, Место, Акт выбытия, Дата выбытия.
RegisterDocument CopiesDocument(const AccountsSnapshot &snapshot, RegisterFormat format);
