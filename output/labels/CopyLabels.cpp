/*
 * Reads the accounts and the books inside one store snapshot, so that copies and shelf marks
 * belong to the same state of the catalogue. The chosen copies decide which books get a shelf
 * mark; the labels are then put together from memory after the commit, in the order of the copies.
 */
#include "CopyLabels.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/AuthorMarkFilling.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

#include <QHash>

namespace {

ShelfMark shelfMarkOf(const CatalogueBook &book, const AuthorTable *table, QString &fault)
{
    QString mark = book.fuller.authorMark.trimmed();
    if (mark.isEmpty() && table) {
        try {
            mark = AuthorMarkOfBook(*table, book);
        } catch (const Exception &noEntry) {
            // The mark stays empty and the index is still used; the caller turns the fault into a
            // note.
            fault = noEntry.Message();
        }
    }
    return ShelfMarkOf(BookValue(book.fields, BookField::Bbk), BookValue(book.fields, BookField::Udk), mark);
}

} // namespace

CopyLabels ReadCopyLabels(CatalogueStore &store, const CopySelection &selection,
                          const AuthorTable *authorTable)
{
    CopyLabels labels;
    QHash<qint64, ShelfMark> shelfMarks;
    QHash<qint64, QString> faults;
    {
        const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
        const AccountsSnapshot accounts = store.Accounts().Read();
        labels.chosen = ChooseCopies(accounts, selection);
        // Blank entries mark the books wanted, so the pass over all books computes marks for these
        // alone, once per book however many copies were chosen.
        for (const Copy &copy : labels.chosen.copies)
            shelfMarks.insert(copy.book, ShelfMark{});
        store.Books().ReadEach([&](CatalogueBook &book) {
            if (!shelfMarks.contains(book.key))
                return;
            QString fault;
            shelfMarks[book.key] = shelfMarkOf(book, authorTable, fault);
            if (!fault.isEmpty())
                faults.insert(book.key, fault);
        });
        snapshot->Commit();
    }
    labels.items.reserve(labels.chosen.copies.size());
    for (const Copy &copy : labels.chosen.copies) {
        // A copy without a barcode of its own is labelled with its inventory number, 1042 as
        // "1042".
        const QString barcode = copy.barcode.isEmpty() ? QString::number(copy.inventory) : copy.barcode;
        labels.items.push_back({copy.inventory, barcode, shelfMarks.value(copy.book)});
        if (faults.contains(copy.book))
            labels.notes.append(QStringLiteral("инв. № %1: авторский знак не вычислен (%2)")
                                    .arg(copy.inventory)
                                    .arg(faults.value(copy.book)));
    }
    return labels;
}
