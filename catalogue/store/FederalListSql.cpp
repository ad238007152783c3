/*
 * Keeps list versions, decisions and the journal of checks in SQL tables, and gathers the books
 * that a check reads. One class writes the statements and leaves running them, quoting names and
 * making tables to the engine it is given. Readers return nothing while the tables are absent, and
 * writers make them first. Versions and journal entries are numbered by reading the highest number
 * kept, so these writes belong inside the caller's transaction. The two functions at the end go
 * through the store's books and accounts instead.
 */
#include "FederalListSql.h"

#include "AccountsStore.h"
#include "CatalogueStore.h"
#include "catalogue/FederalListSchema.h"
#include "platform/failure/Exception.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Parameters are handed to the engine as bytes, so a number travels as its decimal text: 42
// becomes "42".
QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// The verdict as the table keeps it. The store holds the list's values without linking the
// check itself, which links the store's users; the words are those VerdictText shows.
QString verdictName(Verdict verdict)
{
    return verdict == Verdict::Match ? QStringLiteral("совпадает") : QStringLiteral("не совпадает");
}

// Compares with the words verdictName() writes, so reading and writing share one spelling. Text
// that matches neither verdict gives no value, and the caller decides what to do with the row.
std::optional<Verdict> verdictOf(const QString &text)
{
    for (Verdict verdict : {Verdict::Match, Verdict::NoMatch})
        if (verdictName(verdict) == text)
            return verdict;
    return std::nullopt;
}

// The numbers share one text column, separated by single spaces: 12 and 15 become "12 15", and no
// numbers become an empty string. inventoriesOf() reads the same form back.
QString joinedInventories(const std::vector<qint64> &inventories)
{
    QStringList numbers;
    for (qint64 inventory : inventories)
        numbers.append(QString::number(inventory));
    return numbers.join(u' ');
}

std::vector<qint64> inventoriesOf(const QString &text)
{
    std::vector<qint64> inventories;
    // Skipping empty parts makes an empty column read as no numbers instead of a single 0.
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts))
        inventories.push_back(part.toLongLong());
    return inventories;
}

class SqlFederalList : public FederalListStore {
public:
    explicit SqlFederalList(FederalListEngine engine) : e_(std::move(engine)) {}

    std::optional<LoadedList> LatestList() override
    {
        // A catalogue without the tables reads as one with no list loaded; reading does not create
        // them.
        if (!e_.hasTables())
            return std::nullopt;
        // Sorting by number downwards and taking one row gives the version added last, since
        // AddVersion() numbers upwards.
        const std::vector<QStringList> versions =
            e_.run(versionSelect() + QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(q(u"Version")), {});
        if (versions.empty())
            return std::nullopt;
        LoadedList list{.version = versionOf(versions.front()), .entries = {}};
        // The entries are fetched by the version number just read, so those of earlier versions
        // stay out. They go into the map under their own numbers, which makes the order of the
        // rows unimportant.
        for (const QStringList &row : e_.run(
                 QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                     .arg(q(u"Number"), q(u"Text"), q(u"DecisionDate"), q(kListEntriesTable), q(u"Version")),
                 {number(list.version.number)})) {
            const int entry = row[0].toInt();
            list.entries[entry] = ListEntry{.number = entry, .text = row[1], .decisionDate = row[2]};
        }
        return list;
    }

    // The number inside `list.version` is ignored: the next free one is used for the version row
    // and for each entry row, and it comes back in the returned copy. The tables must exist before
    // nextNumber() reads from them.
    ListVersion AddVersion(const LoadedList &list) override
    {
        e_.makeTables();
        ListVersion version = list.version;
        version.number = nextNumber(kListVersionsTable, u"Version");
        // The load time is converted to UTC before it is written as ISO text, so the stored value
        // does not depend on the local time zone of the machine that loaded the list.
        e_.run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                   .arg(q(kListVersionsTable), q(u"Version"), q(u"Loaded"), q(u"Entries"), q(u"Highest"),
                        q(u"Sha256")),
               {number(version.number), version.loaded.toUTC().toString(Qt::ISODate).toUtf8(),
                number(version.entryCount), number(version.highestNumber), version.sha256});
        // The statement text is the same for each entry, so it is built once before the loop and
        // only the parameters change.
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(q(kListEntriesTable), q(u"Version"), q(u"Number"), q(u"Text"), q(u"DecisionDate"));
        for (const auto &[entryNumber, entry] : list.entries)
            e_.run(insert, {number(version.number), number(entryNumber), entry.text.toUtf8(),
                            entry.decisionDate.toUtf8()});
        return version;
    }

    std::vector<Decision> Decisions() override
    {
        std::vector<Decision> decisions;
        if (!e_.hasTables())
            return decisions;
        for (const QStringList &row : e_.run(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %7")
                                                 .arg(q(u"Entry"), q(u"Checksum"), q(u"Key"), q(u"Verdict"),
                                                      q(u"Decided"), q(kListDecisionsTable), q(u"Row")),
                                             {}))
            if (const std::optional<Verdict> verdict = verdictOf(row[3]))
                decisions.push_back(Decision{.entryNumber = row[0].toInt(),
                                             .entryChecksum = row[1].toUtf8(),
                                             .key = row[2].toLongLong(),
                                             .verdict = *verdict,
                                             .date = QDate::fromString(row[4], Qt::ISODate)});
        return decisions;
    }

    // The entry number, the checksum and the record's key together identify a decision, and ON
    // CONFLICT needs a unique constraint over those three columns. Deciding Match and later
    // NoMatch on the same three leaves one row with the later verdict and date; a different
    // checksum makes a second row, so the earlier decision stays beside it.
    void AddDecision(const Decision &d) override
    {
        e_.makeTables();
        e_.run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?) "
                              "ON CONFLICT (%2, %3, %4) DO UPDATE SET %5 = excluded.%5, %6 = excluded.%6")
                   .arg(q(kListDecisionsTable), q(u"Entry"), q(u"Checksum"), q(u"Key"), q(u"Verdict"),
                        q(u"Decided")),
               {number(d.entryNumber), d.entryChecksum, number(d.key), verdictName(d.verdict).toUtf8(),
                d.date.toString(Qt::ISODate).toUtf8()});
    }

    // Built from three queries: the versions by number, then the journal rows, each joined to its
    // version, and last the confirmed matches, each added to the entry it belongs to. Joining in
    // memory keeps an entry that has no matches.
    std::vector<JournalEntry> Journal() override
    {
        std::vector<JournalEntry> journal;
        if (!e_.hasTables())
            return journal;
        std::map<int, ListVersion> versions;
        for (const QStringList &row : e_.run(versionSelect(), {})) {
            const ListVersion version = versionOf(row);
            versions[version.number] = version;
        }
        // Holds positions in `journal`, not pointers, because the vector may move its entries as
        // it grows.
        std::map<int, size_t> byNumber;
        for (const QStringList &row :
             e_.run(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 ORDER BY %1")
                        .arg(q(u"Number"), q(u"Checked"), q(u"Version"), q(u"Records"), q(u"ListEntries"),
                             q(u"Candidates"), q(kListJournalTable)),
                    {})) {
            // Indexing the map with a version that has no row adds an empty ListVersion, so the
            // journal entry is still returned.
            JournalEntry entry{.number = row[0].toInt(),
                               .date = QDate::fromString(row[1], Qt::ISODate),
                               .version = versions[row[2].toInt()],
                               .recordsChecked = row[3].toInt(),
                               .entriesChecked = row[4].toInt(),
                               .candidates = row[5].toInt(),
                               .confirmed = {}};
            // Sets the number from the journal row itself, so an entry names its version even when
            // the lookup gave an empty one.
            entry.version.number = row[2].toInt();
            byNumber[entry.number] = journal.size();
            journal.push_back(std::move(entry));
        }
        // Matches come sorted by journal number, then list entry, then record key, and are
        // appended in that order. A match whose journal number was not read above is passed over.
        for (const QStringList &row :
             e_.run(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 ORDER BY %1, %2, %4")
                        .arg(q(u"Journal"), q(u"Entry"), q(u"EntryText"), q(u"Key"), q(u"Author"),
                             q(u"Title"), q(u"Inventories"), q(kListMatchesTable)),
                    {}))
            if (const auto found = byNumber.find(row[0].toInt()); found != byNumber.end())
                journal[found->second].confirmed.push_back(
                    ConfirmedMatch{.entryNumber = row[1].toInt(),
                                   .entryText = row[2],
                                   .key = row[3].toLongLong(),
                                   .author = row[4],
                                   .title = row[5],
                                   .inventories = inventoriesOf(row[6])});
        return journal;
    }

    // The number in `entry` is ignored; the next free one goes into the journal row and into each
    // match row, which is how Journal() joins them again. Of the version only its number is
    // stored, so that version should have been kept by AddVersion() before.
    int AddJournalEntry(const JournalEntry &entry) override
    {
        e_.makeTables();
        const int journalNumber = nextNumber(kListJournalTable, u"Number");
        e_.run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                   .arg(q(kListJournalTable), q(u"Number"), q(u"Checked"), q(u"Version"), q(u"Records"),
                        q(u"ListEntries"), q(u"Candidates")),
               {number(journalNumber), entry.date.toString(Qt::ISODate).toUtf8(),
                number(entry.version.number), number(entry.recordsChecked), number(entry.entriesChecked),
                number(entry.candidates)});
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(q(kListMatchesTable), q(u"Journal"), q(u"Entry"), q(u"EntryText"), q(u"Key"),
                     q(u"Author"), q(u"Title"), q(u"Inventories"));
        // Author, title and entry text are copied into the match row, so the journal goes on
        // showing them as they were when a book's record changes later.
        for (const ConfirmedMatch &match : entry.confirmed)
            e_.run(insert, {number(journalNumber), number(match.entryNumber), match.entryText.toUtf8(),
                            number(match.key), match.author.toUtf8(), match.title.toUtf8(),
                            joinedInventories(match.inventories).toUtf8()});
        return journalNumber;
    }

private:
    QString q(const QString &name) const { return e_.quote(name); }
    QString q(const char16_t *name) const { return e_.quote(QString::fromUtf16(name)); }

    // The order of the columns here is the order in which versionOf() reads them by position;
    // change both together. The statement has no ending, so a caller can add its own ORDER BY.
    QString versionSelect() const
    {
        return QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
            .arg(q(u"Version"), q(u"Loaded"), q(u"Entries"), q(u"Highest"), q(u"Sha256"),
                 q(kListVersionsTable));
    }

    // Expects a row with the five columns of versionSelect(), in that order.
    static ListVersion versionOf(const QStringList &row)
    {
        return ListVersion{.number = row[0].toInt(),
                           .loaded = QDateTime::fromString(row[1], Qt::ISODate),
                           .entryCount = row[2].toInt(),
                           .highestNumber = row[3].toInt(),
                           .sha256 = row[4].toUtf8()};
    }

    // One past the highest number kept, read inside the caller's transaction, which holds the
    // write lock on a file; on a server two loads at once collide on the key and the later fails.
    int nextNumber(const QString &table, const char16_t *column)
    {
        // On an empty table max() is NULL, which coalesce turns into 0, so numbering starts at 1;
        // with 7 as the highest number kept the result is 8.
        const std::vector<QStringList> rows =
            e_.run(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(q(column), q(table)), {});
        return rows.empty() ? 1 : rows.front().value(0).toInt();
    }

    FederalListEngine e_;
};

} // namespace

std::unique_ptr<FederalListStore> OpenFederalListSql(FederalListEngine engine)
{
    return std::make_unique<SqlFederalList>(std::move(engine));
}

// Reads the records and their copies inside one snapshot, so the inventory numbers belong to the
// same moment as the books even if someone writes to the catalogue meanwhile.
std::vector<CheckedBook> ReadCheckedBooks(CatalogueStore &store)
{
    std::vector<CheckedBook> books;
    {
        const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
        store.Books().ReadEach([&](CatalogueBook &book) {
            const FullerRecord &fuller = book.fuller;
            // Fields 2 and 3 are Main's author and title, counted from 0 in its column order. The
            // inventories start empty and are filled for all books together below.
            books.push_back(CheckedBook{.key = book.key,
                                        .author = book.fields[2],
                                        .title = book.fields[3],
                                        .fullAuthor = fuller.wholeAuthor,
                                        .fullTitle = fuller.wholeTitle,
                                        .otherTitle = fuller.otherTitle,
                                        .responsibility = fuller.responsibility,
                                        .inventories = {}});
        });
        // Must run before the snapshot ends, since it reads the accounts through the same store.
        AddInventories(store, books);
        snapshot->Commit();
    }
    return books;
}

// Collects the numbers by book key in one pass over the copies, then looks each book up, so the
// accounts are read once however many books there are.
void AddInventories(CatalogueStore &store, std::vector<CheckedBook> &books)
{
    // A catalogue that never received a copy reads as empty accounts, and its records get none.
    std::unordered_map<qint64, std::vector<qint64>> held;
    for (const Copy &copy : store.Accounts().Read().copies)
        if (!copy.act)
            held[copy.book].push_back(copy.inventory);
    for (CheckedBook &book : books) {
        const auto found = held.find(book.key);
        // Replaces whatever list the book held before, so a second call does not add the numbers
        // twice, and a book with no copies left ends with an empty list.
        book.inventories = found == held.end() ? std::vector<qint64>{} : found->second;
        std::sort(book.inventories.begin(), book.inventories.end());
    }
}
