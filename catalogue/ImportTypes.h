#pragma once
// What the imports take and give: the eight values of one record, the options a librarian
// chooses, the rows left out with their reasons, and the progress callback for long work.

#include "catalogue/description/FullerRecord.h"
#include "catalogue/shelfmarks/AuthorTable.h"
#include "platform/failure/Exception.h"

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The eight book fields of one record, in column order (УДК ... ISBN); empty is no value.
using BookValues = std::array<QString, 8>;

// Called now and then during long work with how much of `total` is done. An import whose
// progress callback throws (a librarian cancelling) stops there and stores nothing.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Hears each record an import stores, as it is stored (values cut to fit included).
using RecordStored = std::function<void(const BookValues &values)>;

// One record an import decided to store, kept by a preview so that storing needs no second
// reading (BookIntake.h). A deque: a file's hundred thousand records are never moved as more come.
struct IncomingRecord;
using IncomingRecords = std::deque<IncomingRecord>;

struct ImportOptions {
    QStringList mapping;      // "Название=title", one catalogue column from one source column each
    QString encoding;         // empty: detect (CSV) or take the file's own (Access)
    QString table;            // Access only; empty: Main
    bool skipBadRows = false; // store the rows that fit and list the others
    // CSV only, as import-marc does: cut a value longer than its column at a word (and list it)
    // instead of refusing the row; add a book whose ISBN is there already instead of leaving
    // it out.
    bool cut = false;
    bool allowDuplicates = false;
    Progress progress;
    // A dry run reads, checks and stores everything as the import would, then rolls it back:
    // the result and `stored` say what the import will do.
    bool dryRun = false;
    RecordStored stored;
    // Where a dry run keeps each record it would store, fitted, for StoreDecidedRecords()
    // (BookIntake.h); with it the dry run decides as the import would but writes nothing.
    IncomingRecords *kept = nullptr;
    // CSV only: the library's author table, to fill empty author marks (BookIntake.h).
    std::shared_ptr<const AuthorTable> authorTable;
};

struct SkippedRow {
    QString where; // "line 12" or "record 5"
    QString reason;
};

// A file refused whole for its rows (a receipt's items, a class list): the heading saying what
// was not done and that nothing was stored, then every bad row with its line and what is wrong.
class RowsRefused : public Exception {
public:
    RowsRefused(const QString &heading, std::vector<SkippedRow> rows)
        : Exception(textOf(heading, rows)), rows_(std::move(rows))
    {
    }
    const std::vector<SkippedRow> &Rows() const { return rows_; }

private:
    static QString textOf(const QString &heading, const std::vector<SkippedRow> &rows)
    {
        QStringList lines{heading};
        for (const SkippedRow &row : rows)
            lines.append(QStringLiteral("%1: %2").arg(row.where, row.reason));
        return lines.join(u'\n');
    }

    std::vector<SkippedRow> rows_;
};

struct ImportResult {
    int imported = 0;
    int duplicates = 0;              // books left out because their ISBN was there
    std::vector<SkippedRow> skipped; // rows refused
    std::vector<SkippedRow> notes;   // values cut, duplicates left out, wrong ISBNs stored
};

// A command line that names things wrongly (a malformed --map): exit code 2, not 1.
class EUsage : public Exception {
public:
    using Exception::Exception;
};
