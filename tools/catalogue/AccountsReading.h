#pragma once
// What the books-of-account commands share: the catalogue's store opened from the first
// argument, and the options read as dates, whole numbers and a fund.

#include "CommandLine.h"

#include "catalogue/accounts/Fund.h"
#include "catalogue/store/CatalogueStore.h"

#include <QDate>
#include <memory>
#include <optional>

std::unique_ptr<CatalogueStore> OpenAccountsCatalogue(const CommandLine &line);
// The date given to `option`, refused (EUsage) when it is missing or not YYYY-MM-DD.
QDate RequiredDate(const CommandLine &line, const char *option, const QString &value);
// A whole number from 1, refused (EUsage) otherwise; nothing for an empty text.
std::optional<qint64> WholeNumber(const char *option, const QString &value);
Fund FundOf(const CommandLine &line);
// For cards and list with --since: of `books`, those with a copy received on or after that
// date, in their order; `books` itself without --since.
std::vector<CatalogueBook> ReceivedSince(const CommandLine &line, std::vector<CatalogueBook> books);
