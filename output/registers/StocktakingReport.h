#pragma once
// The report of a stocktaking as a register document: one row per copy not found and per scan
// that was not "на месте", with the outcome's word, and in print the totals of the copies not
// found in copies and sums. CSV holds the table alone, so that a spreadsheet reads it as it is.

#include "RegisterDocument.h"
#include "catalogue/accounts/StocktakingCheck.h"

// Columns: Инвентарный номер, Штрихкод, Автор, Название, Итог, Цена. `Итог` is the scan's
// outcome word, or "не найден" for a copy not found.
RegisterDocument StocktakingDocument(const Stocktaking &stocktaking, const StocktakingResult &result,
                                     RegisterFormat format);
