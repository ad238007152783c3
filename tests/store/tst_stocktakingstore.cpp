// The stocktakings in a catalogue store, on a file and on a server alike: one in progress at a
// time (the database refusing a second), scans appended from two connections and read by both,
// and the finish that marks it and dates every copy found in one transaction, or leaves all of
// it as it was; the reader kept out on the server.

#include "catalogue/StocktakingSchema.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StocktakingStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "catalogue/store/StoredStocktaking.h"
#include "platform/failure/Exception.h"
#include "tests/support/EngineCatalogue.h"
#include "tests/support/MissingService.h"

#include <QtTest>
#include <memory>

namespace {

// One catalogue holding TwoBooks and three copies received on 10.01.2027 (inventory numbers 1
// and 2 of book 1 at the абонемент, 3 of book 2 in the reading room), in a file or on the server.
class Catalogue : public EngineCatalogue {
public:
    explicit Catalogue(bool onServer) : EngineCatalogue(onServer)
    {
        ReceiptHeader header;
        header.date = QDate(2027, 1, 10);
        header.source = QStringLiteral("ООО «Книжный мир»");
        const auto item = [](int line, qint64 book, int count, const QString &place) {
            ReceiptItem item;
            item.line = line;
            item.book = book;
            item.count = count;
            item.price = Money::FromKopecks(35000);
            item.place = place;
            return item;
        };
        StoreReceipt(
            *Open(), header,
            {item(2, 1, 2, QStringLiteral("абонемент")), item(3, 2, 1, QStringLiteral("читальный зал"))});
    }
    bool OnServer() const { return Server() != nullptr; }
};

StocktakingScan scan(const QString &text, const QString &workstation = QStringLiteral("абонемент-1"))
{
    return {text, QDateTime(QDate(2027, 3, 1), QTime(10, 15, 30, 250), Qt::UTC), workstation,
            QStringLiteral("абонемент")};
}

QDate checkedOf(CatalogueStore &store, qint64 inventory)
{
    for (const Copy &copy : ReadAccounts(store).copies)
        if (copy.inventory == inventory)
            return copy.checked;
    return {};
}

} // namespace

class StocktakingStoreTest : public QObject {
    Q_OBJECT
private slots:
    void onBothEngines_data();
    void oneInProgressAtATime_data() { onBothEngines_data(); }
    void oneInProgressAtATime();
    void scansFromTwoConnections_data() { onBothEngines_data(); }
    void scansFromTwoConnections();
    void finishDatesTheCopiesFound_data() { onBothEngines_data(); }
    void finishDatesTheCopiesFound();
    void failedFinishLeavesEverything_data() { onBothEngines_data(); }
    void failedFinishLeavesEverything();
    void readerSeesNothing();
};

void StocktakingStoreTest::onBothEngines_data()
{
    AddEngineRows();
}

void StocktakingStoreTest::oneInProgressAtATime()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    QVERIFY(!store->Stocktaking().Latest());

    const StocktakingScope place{StocktakingScope::Kind::OnePlace, Fund::Main, QStringLiteral("абонемент")};
    const Stocktaking started = StartStocktaking(*store, QDate(2027, 3, 1), place);
    QCOMPARE(started.id, qint64(1));
    const QString refusal = FailureOf([&] {
        StartStocktaking(*store, QDate(2027, 3, 2), {StocktakingScope::Kind::WholeFund, Fund::Main, {}});
    });
    QVERIFY2(refusal.contains(QStringLiteral("ещё не закончена")), qPrintable(refusal));

    // A second one written past the store is refused by the database itself.
    const QString past = catalogue.Refusal(
        QStringLiteral("INSERT INTO \"Stocktakings\" VALUES (7, '2027-03-02', 0, 0, '', '')"));
    QVERIFY2(past != QStringLiteral("<no failure>"), qPrintable(past));

    const std::optional<Stocktaking> latest = store->Stocktaking().Latest();
    QVERIFY(latest);
    QCOMPARE(latest->id, qint64(1));
    QCOMPARE(latest->started, QDate(2027, 3, 1));
    QCOMPARE(int(latest->scope.kind), int(StocktakingScope::Kind::OnePlace));
    QCOMPARE(latest->scope.place, QStringLiteral("абонемент"));
    QVERIFY(!latest->finished);

    // Once finished, the next may start, numbered on.
    FinishStocktaking(*store, QDate(2027, 3, 5));
    const StocktakingScope textbooks{StocktakingScope::Kind::OneFund, Fund::Textbooks, {}};
    QCOMPARE(StartStocktaking(*store, QDate(2027, 3, 6), textbooks).id, qint64(2));
    QCOMPARE(int(store->Stocktaking().Latest()->scope.fund), int(Fund::Textbooks));
}

void StocktakingStoreTest::scansFromTwoConnections()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> first = catalogue.Open(), second = catalogue.Open();
    QCOMPARE(FailureOf([&] { StoreScans(*first, {scan(QStringLiteral("1"))}); }), NoStocktakingText());

    const qint64 id = StartStocktaking(*first, QDate(2027, 3, 1), {}).id;
    const qint64 one = first->Stocktaking().AddScans(id, {scan(QStringLiteral("1"))});
    const qint64 two =
        second->Stocktaking().AddScans(id, {scan(QStringLiteral("3"), QStringLiteral("зал-2")),
                                            scan(QStringLiteral("2"), QStringLiteral("зал-2"))});
    QVERIFY(two > one);

    // Each connection sees the other's scans after the last it knew, in the order stored.
    const std::vector<StoredScan> since = first->Stocktaking().ScansAfter(id, one);
    QCOMPARE(since.size(), size_t(2));
    QCOMPARE(since[0].scan.text, QStringLiteral("3"));
    QCOMPARE(since[1].row, two);
    QCOMPARE(since[1].scan.workstation, QStringLiteral("зал-2"));
    QCOMPARE(since[1].scan.place, QStringLiteral("абонемент"));
    QCOMPARE(since[1].scan.time, scan({}).time);
    QCOMPARE(second->Stocktaking().ScansAfter(id, 0).front().scan.text, QStringLiteral("1"));
    QCOMPARE(first->Stocktaking().ScansAfter(id, 0).size(), size_t(3));
}

void StocktakingStoreTest::finishDatesTheCopiesFound()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open(), other = catalogue.Open();
    StartStocktaking(*store, QDate(2027, 3, 1), {});
    // Copy 1 twice, copy 3 from another workstation, a barcode nobody gave; copy 2 not found.
    StoreScans(*store, {scan(QStringLiteral("1")), scan(QStringLiteral("1")), scan(QStringLiteral("999"))});
    StoreScans(*other, {scan(QStringLiteral("3"), QStringLiteral("зал-2"))});

    const StocktakingOutcome outcome = FinishStocktaking(*store, QDate(2027, 3, 5));
    QCOMPARE(outcome.result.found, (std::vector<qint64>{1, 3}));
    QCOMPARE(outcome.result.notFound.size(), size_t(1));
    QCOMPARE(outcome.result.notFound.front().copy->inventory, qint64(2));
    QCOMPARE(outcome.result.notFoundTotals.Sum(), Money::FromKopecks(35000));
    QCOMPARE(outcome.stocktaking.finished, std::optional<QDate>(QDate(2027, 3, 5)));

    QCOMPARE(checkedOf(*other, 1), QDate(2027, 3, 5));
    QCOMPARE(checkedOf(*other, 2), QDate());
    QCOMPARE(checkedOf(*other, 3), QDate(2027, 3, 5));
    QCOMPARE(other->Stocktaking().Latest()->finished, std::optional<QDate>(QDate(2027, 3, 5)));

    // Nothing more goes into a finished stocktaking, nor is it finished twice.
    QVERIFY(FailureOf([&] {
                other->Stocktaking().AddScans(1, {scan(QStringLiteral("2"))});
            }).contains(QStringLiteral("уже закончена")));
    QCOMPARE(FailureOf([&] { FinishStocktaking(*other, QDate(2027, 3, 6)); }).isEmpty(), false);
    QCOMPARE(other->Stocktaking().ScansAfter(1, 0).size(), size_t(4));
    QCOMPARE(checkedOf(*other, 2), QDate());
}

void StocktakingStoreTest::failedFinishLeavesEverything()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    StartStocktaking(*store, QDate(2027, 3, 1), {});
    StoreScans(*store, {scan(QStringLiteral("1")), scan(QStringLiteral("3"))});
    // The database refuses to date copy 3, after copy 1 and the stocktaking were marked.
    if (catalogue.OnServer())
        catalogue.Execute(QStringLiteral(
            "CREATE FUNCTION refuse_three() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"Inventory\" = 3 THEN RAISE EXCEPTION 'отказ'; END IF; RETURN NEW; END $$; "
            "CREATE TRIGGER refuse_three BEFORE UPDATE ON \"Copies\" FOR EACH ROW EXECUTE FUNCTION "
            "refuse_three()"));
    else
        catalogue.Execute(
            QStringLiteral("CREATE TRIGGER refuse_three BEFORE UPDATE OF \"Checked\" ON \"Copies\" "
                           "WHEN new.\"Inventory\" = 3 BEGIN SELECT RAISE(ABORT, 'отказ'); END"));

    QVERIFY(
        FailureOf([&] { FinishStocktaking(*store, QDate(2027, 3, 5)); }).contains(QStringLiteral("отказ")));
    const std::unique_ptr<CatalogueStore> after = catalogue.Open();
    QVERIFY(!after->Stocktaking().Latest()->finished);
    QCOMPARE(checkedOf(*after, 1), QDate());
    // Still in progress: scanning goes on.
    StoreScans(*after, {scan(QStringLiteral("2"))});
    QCOMPARE(after->Stocktaking().ScansAfter(1, 0).size(), size_t(3));
}

void StocktakingStoreTest::readerSeesNothing()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const Catalogue catalogue(true);
    StartStocktaking(*catalogue.Open(), QDate(2027, 3, 1), {});
    const std::unique_ptr<CatalogueStore> reader = catalogue.Open(QStringLiteral("reader"));
    QVERIFY(FailureOf([&] { reader->Stocktaking().Latest(); }).contains(QStringLiteral("permission denied")));
    QVERIFY(FailureOf([&] {
                reader->Stocktaking().AddScans(1, {scan(QStringLiteral("1"))});
            }).contains(QStringLiteral("permission denied")));
}

QTEST_GUILESS_MAIN(StocktakingStoreTest)
#include "tst_stocktakingstore.moc"
