/*
 * Computes the summary book of one year and fund from the copies as they are now, not from the
 * totals recorded in batches and acts. The year's batches get their lines first; one pass over the
 * fund's copies then adds each copy to its receipt line, its write-off line, both or neither. The
 * totals are summed from the finished lines, and the movement is computed separately.
 */
#include "SummaryBook.h"

#include <QHash>
#include <algorithm>

SummaryBook BuildSummaryBook(const AccountsSnapshot &snapshot, int year, Fund fund)
{
    const AccountsIndex index(snapshot);
    SummaryBook book;
    book.year = year;
    book.fund = fund;

    // Both hashes hold positions, which stay right while the vectors grow but not after the
    // sorting below.
    QHash<qint64, size_t> receiptOf; // batch id to its line
    for (const Batch &batch : snapshot.batches) {
        if (batch.fund != fund || batch.date.year() != year)
            continue;
        receiptOf.insert(batch.id, book.receipts.size());
        book.receipts.push_back({batch.record, batch.date, batch.source, batch.document, {}, {}});
    }
    QHash<qint64, size_t> writeOffOf; // act number to its line
    for (const Copy &copy : snapshot.copies) {
        if (copy.fund != fund)
            continue;
        const RegisterBook *title = index.Book(copy.book);
        const SectionsOfCopy sections =
            ContentSectionsOf(title ? title->bbk : QString(), fund == Fund::Textbooks);
        if (const auto line = receiptOf.constFind(copy.batch); line != receiptOf.cend()) {
            ReceiptLine &receipt = book.receipts[*line];
            receipt.totals.Add(copy.price, copy.onBalance);
            receipt.content.Add(sections);
        }
        // Receipt and write-off are judged by their own years: a copy received in 2026 and written
        // off in 2027 is only in part 2 of the 2027 book.
        if (!copy.act)
            continue;
        const Act *act = index.ActOf(*copy.act);
        if (!act || act->date.year() != year)
            continue;
        auto line = writeOffOf.constFind(act->number);
        // An act gets its line at its first copy of this fund, so an act without any has none.
        if (line == writeOffOf.cend()) {
            line = writeOffOf.insert(act->number, book.writeOffs.size());
            book.writeOffs.push_back({act->number, act->date, act->reason, {}, {}});
        }
        WriteOffLine &writeOff = book.writeOffs[*line];
        writeOff.totals.Add(copy.price, copy.onBalance);
        writeOff.content.Add(sections);
    }
    std::sort(book.receipts.begin(), book.receipts.end(),
              [](const ReceiptLine &a, const ReceiptLine &b) { return a.record < b.record; });
    std::sort(book.writeOffs.begin(), book.writeOffs.end(),
              [](const WriteOffLine &a, const WriteOffLine &b) { return a.act < b.act; });
    for (const ReceiptLine &receipt : book.receipts) {
        book.receivedTotal += receipt.totals;
        book.receivedContent += receipt.content;
    }
    for (const WriteOffLine &writeOff : book.writeOffs) {
        book.writtenOffTotal += writeOff.totals;
        book.writtenOffContent += writeOff.content;
        // The reason's numeric value is the index, so the enum must stay numbered from 0 without
        // gaps.
        book.writtenOffByReason[size_t(writeOff.reason)] += writeOff.totals;
    }
    book.movement = MovementOfYear(index, year, [fund](const Copy &copy) { return copy.fund == fund; });
    return book;
}
