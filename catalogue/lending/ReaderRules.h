#pragma once
// The rules of the readers' list: what a reader added or changed must hold, when a reader may
// leave (выбыл), and when one may be deleted at all. The "Читатели…" window, the import of
// class lists and the store's refusals all ask these.

#include "LendingIndex.h"

#include <QStringList>

// Why `reader` cannot be stored as it is, each reason in Russian; empty when it can. A missing
// surname, name or class or group, a year of birth that is no year from 1900 to `today`'s, a
// card that another reader has (letter case ignored) or that is a copy's barcode. An empty card
// is no fault: NextCardNumber gives one before the reader is stored.
QStringList ReaderFaults(const LendingIndex &index, const Reader &reader, const QDate &today);

// Why the reader cannot leave now (something is still out to them), or an empty string.
QString LeaveRefusal(const LendingIndex &index, const Reader &reader);

// Why the reader cannot be deleted, or an empty string: a reader whom a loan of the history
// names is kept (as one who left), so that the history and the acts of replaced books still
// name them. Passes over every loan: for the rare deletion, not for a scan.
QString DeleteRefusal(const LendingIndex &index, const Reader &reader);
