// The Federal list's part of the store on a file and on a server alike: versions numbered on
// with their entries, decisions replaced on the same pair and kept apart for a reworded entry,
// the journal numbered on with its matches as they were, all gone with a dropped transaction;
// the records read for the check with their fuller values; the reader kept out of the tables.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

namespace {

// Entries are keyed by their number, so a number given twice keeps the later text and is counted
// once. Entries 1 and 7 give an entryCount of 2 and a highestNumber of 7, taken from the last key;
// an empty list gives 0 because there is no last key to read.
LoadedList listOf(const std::vector<std::pair<int, QString>> &entries, const QByteArray &sha256)
{
    LoadedList list;
    for (const auto &[number, text] : entries)
        list.entries[number] =
            ListEntry{.number = number, .text = text, .decisionDate = QStringLiteral("01.02.2020")};
    // The number stays 0 because AddVersion hands out the real one. The moment is fixed and in
    // UTC, so it does not depend on the clock or time zone of the machine running the test.
    list.version = ListVersion{.number = 0,
                               .loaded = QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC),
                               .entryCount = int(list.entries.size()),
                               .highestNumber = list.entries.empty() ? 0 : list.entries.rbegin()->first,
                               .sha256 = sha256};
    return list;
}

} // namespace

class FederalListStoreTest : public QObject {
    Q_OBJECT
private slots:
    void keepsVersionsDecisionsAndJournal_data();
    void keepsVersionsDecisionsAndJournal();
    void checkedBooksCarryTheFullerValues_data();
    void checkedBooksCarryTheFullerValues();
    void readerSeesNothing();

private:
    // The store returned works on the file or server held in file_ or server_, so it must be gone
    // before the next call replaces them. Each test keeps it in a local variable, which ends with
    // the data row.
    std::unique_ptr<CatalogueStore> open(bool onServer);
    std::unique_ptr<TestCatalogue> file_;
    std::unique_ptr<TestServer> server_;
};

// Both fixtures are replaced on each call, so every data row starts on a new catalogue. A server
// row must have checked TestServer::Available() before calling, since the server is started here
// without asking.
std::unique_ptr<CatalogueStore> FederalListStoreTest::open(bool onServer)
{
    file_ = std::make_unique<TestCatalogue>();
    // A file row following a server row would otherwise keep the earlier server alive.
    server_.reset();
    if (onServer)
        server_ = std::make_unique<TestServer>();
    else
        file_->Create();
    return OpenCatalogueStore(CatalogueAddress(onServer ? server_->Address() : file_->DatabasePath()));
}

void FederalListStoreTest::keepsVersionsDecisionsAndJournal_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// The steps build on one another in one store: the second version supplies the reworded entry for
// the decisions, and the same version and entry go into the journal.
void FederalListStoreTest::keepsVersionsDecisionsAndJournal()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const std::unique_ptr<CatalogueStore> store = open(onServer);
    FederalListStore &list = store->FederalList();

    // Nothing kept: no version, no decision, no journal, and no table made by reading.
    QVERIFY(!list.LatestList());
    QVERIFY(list.Decisions().empty());
    QVERIFY(list.Journal().empty());

    // Entry 7 is in this list and, reworded, in the second one; entry 1 is only here. That lets
    // the later checks tell a new version from a merged one.
    const LoadedList first = listOf({{1, QStringLiteral("Книга «Выдуманная» автора А. Вымыслова")},
                                     {7, QStringLiteral("Брошюра «Небывалое»")}},
                                    "aa11");
    {
        // The scope ends without Commit, so the version numbered 1 is dropped. The loop below then
        // expects number 1 again: a dropped version uses up no number.
        const std::unique_ptr<StoreTransaction> dropped = store->Begin();
        QCOMPARE(list.AddVersion(first).number, 1);
    }
    QVERIFY(!list.LatestList());
    for (int expected : {1, 2}) {
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        // The second version holds entry 7 alone. Its entryCount of 1 beside a highestNumber of 7
        // shows that the count is not derived from the numbers, and that entry 1 is not carried
        // over from the first version.
        const LoadedList loaded =
            expected == 1 ? first : listOf({{7, QStringLiteral("Брошюра «Небывалое», изд. 2")}}, "bb22");
        QCOMPARE(list.AddVersion(loaded).number, expected);
        transaction->Commit();
    }
    const std::optional<LoadedList> latest = list.LatestList();
    QVERIFY(latest);
    QCOMPARE(latest->version.number, 2);
    QCOMPARE(latest->version.sha256, QByteArray("bb22"));
    QCOMPARE(latest->version.entryCount, 1);
    QCOMPARE(latest->version.highestNumber, 7);
    // Both lists get the same moment from listOf, so the first list's value serves for the second
    // version too.
    QCOMPARE(latest->version.loaded, first.version.loaded);
    QCOMPARE(latest->entries.size(), size_t(1));
    QCOMPARE(latest->entries.at(7).text, QStringLiteral("Брошюра «Небывалое», изд. 2"));
    QCOMPARE(latest->entries.at(7).decisionDate, QStringLiteral("01.02.2020"));

    // A later decision on the same pair replaces the earlier; a reworded entry is a pair of its own.
    const QByteArray before = EntryTextChecksum(first.entries.at(7).text);
    // The checksum is taken from the entry's text, so rewording entry 7 gives another value, and a
    // decision made on the old wording does not answer for the new one.
    const QByteArray after = EntryTextChecksum(latest->entries.at(7).text);
    // Decisions and journal entries are added here with no StoreTransaction begun, and are read
    // back through the same store.
    list.AddDecision({.entryNumber = 7,
                      .entryChecksum = before,
                      .key = 5,
                      .verdict = Verdict::Match,
                      .date = QDate(2026, 5, 4)});
    list.AddDecision({.entryNumber = 7,
                      .entryChecksum = before,
                      .key = 5,
                      .verdict = Verdict::NoMatch,
                      .date = QDate(2026, 5, 5)});
    list.AddDecision({.entryNumber = 7,
                      .entryChecksum = after,
                      .key = 5,
                      .verdict = Verdict::Match,
                      .date = QDate(2026, 5, 6)});
    // Three decisions were added but two remain: the NoMatch of 5 May took the place of the Match
    // of 4 May, and the decision on the new wording stands beside it.
    const DecisionBook decisions(list.Decisions());
    QCOMPARE(list.Decisions().size(), size_t(2));
    QCOMPARE(decisions.Find(7, before, 5), std::optional<Verdict>(Verdict::NoMatch));
    QCOMPARE(decisions.Find(7, after, 5), std::optional<Verdict>(Verdict::Match));
    // Record 6 was never decided on. That must come back as no value, which is different from a
    // NoMatch.
    QCOMPARE(decisions.Find(7, after, 6), std::nullopt);

    JournalEntry entry{.number = 0,
                       .date = QDate(2026, 5, 6),
                       .version = latest->version,
                       .recordsChecked = 120,
                       .entriesChecked = 1,
                       .candidates = 3,
                       .confirmed = {{.entryNumber = 7,
                                      .entryText = latest->entries.at(7).text,
                                      .key = 5,
                                      .author = QStringLiteral("Вымыслов А."),
                                      .title = QStringLiteral("Небывалое"),
                                      .inventories = {1001, 1002}}}};
    QCOMPARE(list.AddJournalEntry(entry), 1);
    // The same entry is added again without matches and with its number still 0. It must become
    // number 2 with nothing confirmed, so the matches of entry 1 must not show up under it.
    entry.confirmed.clear();
    QCOMPARE(list.AddJournalEntry(entry), 2);
    // The journal comes back in the order of its numbers, the earliest first; the checks by index
    // rely on it.
    const std::vector<JournalEntry> journal = list.Journal();
    QCOMPARE(journal.size(), size_t(2));
    QCOMPARE(journal[0].number, 1);
    QCOMPARE(journal[0].date, QDate(2026, 5, 6));
    QCOMPARE(journal[0].version.number, 2);
    QCOMPARE(journal[0].version.sha256, QByteArray("bb22"));
    QCOMPARE(journal[0].recordsChecked, 120);
    QCOMPARE(journal[0].candidates, 3);
    QCOMPARE(journal[0].confirmed.size(), size_t(1));
    QCOMPARE(journal[0].confirmed[0].entryText, latest->entries.at(7).text);
    QCOMPARE(journal[0].confirmed[0].author, QStringLiteral("Вымыслов А."));
    QCOMPARE(journal[0].confirmed[0].inventories, (std::vector<qint64>{1001, 1002}));
    QVERIFY(journal[1].confirmed.empty());
}

void FederalListStoreTest::checkedBooksCarryTheFullerValues_data()
{
    keepsVersionsDecisionsAndJournal_data();
}

void FederalListStoreTest::checkedBooksCarryTheFullerValues()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const std::unique_ptr<CatalogueStore> store = open(onServer);
    // Values are placed by field index: index 2 is read back as the author and index 3 as the
    // title.
    BookValuesUtf8 values;
    values[2] = "Вымыслов А.";
    values[3] = "Небывалое";
    FullerRecord fuller;
    fuller.otherTitle = QStringLiteral("повесть");
    fuller.responsibility = QStringLiteral("предисл. Б. Придумова");
    fuller.wholeTitle = QStringLiteral("Небывалое: очень длинное название");
    qint64 key = 0;
    {
        // The key is known only after Insert, and the fuller record needs it, so the order is
        // Insert, LastKey, Write, Commit. The writer is gone before the books are read.
        const std::unique_ptr<BulkWriter> writer = store->OpenBulkWriter();
        QCOMPARE(writer->Insert(std::nullopt, values, {}), QString());
        key = writer->LastKey();
        store->FullerRecords().Write(key, fuller);
        writer->Commit();
    }
    const std::vector<CheckedBook> books = ReadCheckedBooks(*store);
    QCOMPARE(books.size(), size_t(1));
    QCOMPARE(books[0].key, key);
    QCOMPARE(books[0].author, QStringLiteral("Вымыслов А."));
    QCOMPARE(books[0].title, QStringLiteral("Небывалое"));
    // The whole title arrives as a value of its own, fullTitle, and leaves the shorter title of
    // field 3 as it was.
    QCOMPARE(books[0].fullTitle, fuller.wholeTitle);
    QCOMPARE(books[0].otherTitle, fuller.otherTitle);
    QCOMPARE(books[0].responsibility, fuller.responsibility);
}

// The tables are the librarian's: a reader's connection is refused them.
void FederalListStoreTest::readerSeesNothing()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // The test holds its own server instead of calling open, because it needs two connections with
    // different roles to the same catalogue.
    TestServer server;
    const std::unique_ptr<CatalogueStore> reader =
        OpenCatalogueStore(CatalogueAddress(server.Address(QStringLiteral("reader"))));
    QVERIFY_THROWS_EXCEPTION(Exception, reader->FederalList().Journal());
    QVERIFY_THROWS_EXCEPTION(Exception, reader->FederalList().AddDecision({}));
    // The same reading succeeds under the default role, so the refusals above depend on the role
    // and not on the journal being empty.
    const std::unique_ptr<CatalogueStore> librarian = OpenCatalogueStore(CatalogueAddress(server.Address()));
    QVERIFY(librarian->FederalList().Journal().empty());
}

QTEST_GUILESS_MAIN(FederalListStoreTest)
#include "tst_federalliststore.moc"
