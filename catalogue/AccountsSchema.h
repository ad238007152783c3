#pragma once
// The accounts' tables beside Main as both engines name them, for the store's statements and
// the server's schema alike, and the text with which either database refuses to delete a book
// whose copies are still held.

#include <QString>

inline const QString kBatchesTable = QStringLiteral("Batches");
inline const QString kCopiesTable = QStringLiteral("Copies");
inline const QString kActsTable = QStringLiteral("Acts");
inline const QString kActCopiesTable = QStringLiteral("ActCopies");
inline const QString kReplacementsTable = QStringLiteral("Replacements");

inline QString BookHoldsCopiesText()
{
    return QStringLiteral("Запись нельзя удалить: её экземпляры числятся в фонде. Сначала спишите их "
                          "актом списания; запись осталась в каталоге.");
}

// The accounts' tables of a catalogue file, each made only where it is missing, with the
// trigger that keeps a book with held copies from being deleted.
QString FileAccountsDdl();
