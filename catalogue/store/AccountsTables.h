#pragma once
// The statements of the accounts, built alike for both engines from the engine's quoting, its
// parameter marks and its way of writing a date as ISO text; each backend only runs them.

#include "AccountsStore.h"
#include "StoreSql.h"
#include "catalogue/AccountsSchema.h"

#include <functional>
#include <optional>

// One value of a row read back; nullopt for NULL.
using RowValue = std::function<std::optional<QString>(int column)>;
using Values = std::vector<std::optional<QByteArray>>;

// What a backend lends the shared statements.
struct AccountsEngine {
    Quote quote;
    std::function<QString(int number)> mark; // the parameter `number` (from 1)
    std::function<QString(const QString &column)> dateText;
    std::function<void(const QString &sql, const std::function<void(const RowValue &)> &row)> select;
    // Runs a statement with its values; returns the rows it changed.
    std::function<int(const QString &sql, const Values &values)> run;
};

AccountsSnapshot ReadAccountsTables(const AccountsEngine &engine);
void WriteReceiptRows(const AccountsEngine &engine, const PlannedReceipt &receipt);
void WriteActRows(const AccountsEngine &engine, const Act &act);
void WriteAccountsRows(const AccountsEngine &engine, const AccountsSnapshot &accounts);
void WriteCopyPlaceRow(const AccountsEngine &engine, qint64 inventory, const QString &place,
                       const QString &note);

// The refusal when a number given by this plan was taken by another workstation meanwhile.
QString NumberTakenText();
