#pragma once
// A stocktaking (проверка наличия фонда) as plain values: what is checked (the whole fund, one
// fund or one place), and the scans, each with its time and workstation, taken over days from
// several workstations or loaded from a hand scanner's file. The outcomes are computed from the
// scans and an accounts snapshot (StocktakingCheck.h); the store keeps only these values.

#include "Fund.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct StocktakingScope {
    enum class Kind { WholeFund, OneFund, OnePlace };
    Kind kind = Kind::WholeFund;
    Fund fund = Fund::Main; // for OneFund
    QString place;          // for OnePlace, as the copies' place reads
};

struct StocktakingScan {
    QString text; // as the scanner typed it, before the keyboard layout is mapped back
    QDateTime time;
    QString workstation;
    // Where the copy was scanned: the scope's place, or the one the librarian names at the
    // workstation; empty when the scan does not say (then a copy cannot be out of its place).
    QString place;
};

struct Stocktaking {
    qint64 id = 0;
    QDate started;
    StocktakingScope scope;
    std::vector<StocktakingScan> scans; // in the order taken
    std::optional<QDate> finished;
};

// "весь фонд", "основной фонд", "место «абонемент»": for a report's title.
QString ScopeText(const StocktakingScope &scope);

// The scans of a hand scanner's file: one barcode a line (UTF-8; blank lines skipped, spaces and
// a carriage return trimmed), each with `time` and `workstation`. The place is the scope's.
std::vector<StocktakingScan> ScansFromFile(const QByteArray &text, const QDateTime &time,
                                           const QString &workstation, const StocktakingScope &scope);
