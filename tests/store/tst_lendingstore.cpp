// The readers and their loans in a catalogue store, on a file and on a server alike: stored and
// read back whole, what would break them refused by the store and by the database itself, one
// copy lent from two connections at once stored once, a reader held by one workstation while it
// lends, and the roles' rights on the server.

#include "catalogue/ServerSchema.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"
#include "tests/support/EngineCatalogue.h"
#include "tests/support/MissingService.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// One catalogue holding TwoBooks with three copies (inventory numbers 1 to 3), in a file or on
// the test server.
class Catalogue : public EngineCatalogue {
public:
    // The copies come from a stored receipt: two of book 1 at 350.00 and one of book 2 at 461.48,
    // which makes the three copies the loans below refer to. The store opened for this is
    // temporary and closes with the statement, so each test opens its own.
    explicit Catalogue(bool onServer) : EngineCatalogue(onServer)
    {
        ReceiptHeader header;
        header.date = QDate(2027, 1, 10);
        header.source = QStringLiteral("ООО «Книжный мир»");
        ReceiptItem first, second;
        first.line = 2, first.book = 1, first.count = 2, first.price = Money::FromKopecks(35000);
        second.line = 3, second.book = 2, second.count = 1, second.price = Money::FromKopecks(46148);
        StoreReceipt(*Open(), header, {first, second});
    }
};

// The id, category, birth year and leaving date are left as Reader sets them. The id is given by
// the store, so use the readers returned by added() wherever a loan needs one.
Reader pupil(const QString &card, const QString &surname, const QString &group = QStringLiteral("5А"))
{
    Reader reader;
    reader.card = card;
    reader.surname = surname;
    reader.name = QStringLiteral("Мария");
    reader.patronymic = QStringLiteral("Петровна");
    reader.group = group;
    return reader;
}

// The loan falls due 14 days after issue: issued on 1 February 2027, it is due on 15 February. No
// return date is set, so the loan counts as out, and its id is known only once it is stored.
Loan loanOf(qint64 copy, qint64 reader, const QDate &issued = QDate(2027, 2, 1))
{
    Loan loan;
    loan.copy = copy;
    loan.reader = reader;
    loan.issued = issued;
    loan.due = issued.addDays(14);
    return loan;
}

// Stores `readers` in one transaction of `store`.
std::vector<Reader> added(CatalogueStore &store, const std::vector<Reader> &readers)
{
    // If AddReaders throws, the transaction is destroyed uncommitted and none of the readers is
    // stored. The returned readers carry the ids, in the order they were passed.
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    std::vector<Reader> stored = store.Lending().AddReaders(readers);
    transaction->Commit();
    return stored;
}

// Returns the id of the stored loan but does not put it into the loan passed. A caller that will
// record the return must set the id itself, as WriteReturn is given the whole loan.
qint64 lent(CatalogueStore &store, const Loan &loan)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    const qint64 id = store.Lending().AddLoan(loan);
    transaction->Commit();
    return id;
}

} // namespace

// Every test builds its own Catalogue, so no readers or loans pass from one test or data row to
// another.
class LendingStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test does not run a slot whose name ends in _data as a test by itself. This one only
    // serves the tests whose own data slots call it.
    void onBothEngines_data();
    void readersAndLoansReadBack_data() { onBothEngines_data(); }
    void readersAndLoansReadBack();
    void refusedByTheStore_data();
    void refusedByTheStore();
    void refusedByTheDatabase_data();
    void refusedByTheDatabase();
    void oneCopyLentFromTwoConnections_data() { onBothEngines_data(); }
    void oneCopyLentFromTwoConnections();
    void aHeldReaderWaitsForTheOtherWorkstation();
    void rolesOnTheServer();
    void serverUpgradeMakesTheTables();
};

void LendingStoreTest::onBothEngines_data()
{
    AddEngineRows();
}

// Walks through one lending history: two readers, a loan, its return, then a second loan of the
// same copy. The results are read through newly opened stores, so they must have reached the
// database.
void LendingStoreTest::readersAndLoansReadBack()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    // On a file the tables are absent until the first reader is stored, yet reading gives empty
    // lists and lending is allowed. After added() HasLending is true on both engines.
    QCOMPARE(store->Lending().HasLending(), onServer); // server-init made the tables
    QVERIFY(store->Lending().MayLend());
    QCOMPARE(store->Lending().Readers().size(), size_t(0));
    QCOMPARE(store->Lending().Loans().size(), size_t(0));

    Reader teacher = pupil(QStringLiteral("У-17"), QStringLiteral("Ёлкина"), QStringLiteral("учитель"));
    teacher.category = ReaderCategory::Teacher;
    teacher.birthYear = 1980;
    teacher.note = QStringLiteral("кабинет 12");
    const std::vector<Reader> readers =
        added(*store, {pupil(QStringLiteral("R000001"), QStringLiteral("Иванова")), teacher});
    QVERIFY(store->Lending().HasLending());
    QCOMPARE(readers.size(), size_t(2));
    // Ids rise in the order the readers were passed; the checks by index on the stored readers
    // rely on that order.
    QVERIFY(readers[0].id > 0 && readers[1].id > readers[0].id);

    Loan loan = loanOf(2, readers[1].id);
    loan.override = QStringLiteral("нужна к уроку");
    loan.id = lent(*store, loan);
    QVERIFY(loan.id > 0);
    // The return date and note are set after the loan is stored, so they can reach the database
    // only through WriteReturn.
    loan.returned = QDate(2027, 2, 10);
    loan.note = QStringLiteral("вернула с пятном");
    {
        // The return and the change to the other reader share one transaction, so both are stored
        // by the single Commit.
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        store->Lending().WriteReturn(loan);
        Reader left = readers[0];
        left.left = QDate(2027, 6, 1);
        left.group = QStringLiteral("выпуск");
        store->Lending().WriteReader(left);
        transaction->Commit();
    }
    // Copy 2 came back on 10 February and may be lent again on the 11th. This works only because
    // the return has been committed; otherwise the copy would still be out.
    const qint64 again = lent(*store, loanOf(2, readers[0].id, QDate(2027, 2, 11)));

    const std::vector<Reader> stored = catalogue.Open()->Lending().Readers();
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0].card, QStringLiteral("R000001"));
    QCOMPARE(stored[0].group, QStringLiteral("выпуск"));
    QCOMPARE(stored[0].left, QDate(2027, 6, 1));
    // A birth year never given must come back as no value, not as 0.
    QCOMPARE(stored[0].birthYear, std::nullopt);
    QCOMPARE(stored[1].card, teacher.card);
    QCOMPARE(stored[1].surname, teacher.surname);
    QCOMPARE(stored[1].name, teacher.name);
    QCOMPARE(stored[1].patronymic, teacher.patronymic);
    QCOMPARE(stored[1].group, teacher.group);
    QCOMPARE(stored[1].category, ReaderCategory::Teacher);
    QCOMPARE(stored[1].birthYear, std::optional<int>(1980));
    QCOMPARE(stored[1].note, teacher.note);
    QVERIFY(!stored[1].HasLeft());

    const std::vector<Loan> loans = catalogue.Open()->Lending().Loans();
    QCOMPARE(loans.size(), size_t(2));
    QCOMPARE(loans[0].id, loan.id);
    QCOMPARE(loans[0].copy, qint64(2));
    QCOMPARE(loans[0].reader, readers[1].id);
    QCOMPARE(loans[0].issued, QDate(2027, 2, 1));
    // 14 days from 1 February, as set by loanOf.
    QCOMPARE(loans[0].due, QDate(2027, 2, 15));
    QCOMPARE(loans[0].returned, QDate(2027, 2, 10));
    QCOMPARE(loans[0].note, loan.note);
    QCOMPARE(loans[0].override, loan.override);
    QCOMPARE(loans[1].id, again);
    QVERIFY(loans[1].IsOut());

    // A reader whom no loan names may go.
    const std::vector<Reader> third =
        added(*store, {pupil(QStringLiteral("R000003"), QStringLiteral("Петров"))});
    // Both earlier readers are named by loans, so a third is added just to be deleted. The count
    // returns to two.
    store->Lending().DeleteReader(third[0].id);
    QCOMPARE(catalogue.Open()->Lending().Readers().size(), size_t(2));
}

// Each refusal of the store, in Russian, with nothing stored by it.
void LendingStoreTest::refusedByTheStore_data()
{
    QTest::addColumn<bool>("onServer");
    // The attempt selects a branch in the test, and the refusal is a fragment looked for in the
    // message. An attempt name without a branch of its own falls to the last one, which returns a
    // loan twice, so a new row needs a new branch.
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<QString>("refusal");
    for (const bool onServer : {false, true}) {
        const char *engine = onServer ? "server" : "file";
        QTest::addRow("%s: card of another reader, another letter case", engine)
            << onServer << "card taken"
            << "Билет r000001 уже у другого читателя";
        QTest::addRow("%s: card typed in the Russian layout", engine) << onServer << "card in Russian layout"
                                                                      << "уже у другого читателя";
        QTest::addRow("%s: changed to a card taken", engine) << onServer << "card changed to one taken"
                                                             << "уже у другого читателя";
        QTest::addRow("%s: copy out already", engine) << onServer << "copy out"
                                                      << "уже выдан";
        QTest::addRow("%s: unknown copy", engine) << onServer << "unknown copy"
                                                  << "нет в учёте";
        QTest::addRow("%s: unknown reader", engine) << onServer << "unknown reader"
                                                    << "Такого читателя нет";
        QTest::addRow("%s: reader named by a loan deleted", engine) << onServer << "delete lender"
                                                                    << "Читателя нельзя удалить";
        QTest::addRow("%s: returned twice", engine) << onServer << "returned twice"
                                                    << "уже возвращён";
    }
}

// Every row starts from the same state: two readers, R000001 and Q7, with copy 1 lent to the
// first. After the refused attempt a newly opened store must show that state unchanged.
void LendingStoreTest::refusedByTheStore()
{
    QFETCH(bool, onServer);
    QFETCH(QString, attempt);
    QFETCH(QString, refusal);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    const std::vector<Reader> readers =
        added(*store, {pupil(QStringLiteral("R000001"), QStringLiteral("Иванова")),
                       pupil(QStringLiteral("Q7"), QStringLiteral("Петрова"))});
    Loan out = loanOf(1, readers[0].id);
    out.id = lent(*store, out);
    // The return date is set only in memory. The stored loan stays out, and only the last branch
    // tries to write the return.
    out.returned = QDate(2027, 2, 3);
    const std::vector<Reader> readersBefore = store->Lending().Readers();
    const size_t loansBefore = store->Lending().Loans().size();

    LendingStore &lending = store->Lending();
    // The transaction lives inside the lambda, so a refusal destroys it uncommitted before the
    // message is compared.
    const QString failure = FailureOf([&] {
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        if (attempt == u"card taken")
            lending.AddReaders({pupil(QStringLiteral("r000001"), QStringLiteral("Сидорова"))});
        else if (attempt == u"card in Russian layout") // Q7 as a scanner types it under ЙЦУКЕН
            lending.AddReaders({pupil(QStringLiteral("й7"), QStringLiteral("Сидорова"))});
        else if (attempt == u"card changed to one taken") {
            // The reader keeps its own id and takes the other's card. The check for Q7 at the end
            // shows that the change was not stored.
            Reader changed = readers[1];
            changed.card = QStringLiteral("R000001");
            lending.WriteReader(changed);
        } else if (attempt == u"copy out")
            lending.AddLoan(loanOf(1, readers[1].id));
        else if (attempt == u"unknown copy")
            lending.AddLoan(loanOf(99, readers[1].id));
        else if (attempt == u"unknown reader")
            lending.AddLoan(loanOf(2, 999));
        else if (attempt == u"delete lender")
            lending.DeleteReader(readers[0].id);
        else {
            // The first return is accepted and the second is refused. Both are in one transaction,
            // so the first is dropped as well, and the loan must still be out at the end.
            lending.WriteReturn(out);
            lending.WriteReturn(out);
        }
        transaction->Commit();
    });
    QVERIFY2(failure.contains(refusal), qPrintable(failure));
    const std::unique_ptr<CatalogueStore> after = catalogue.Open();
    QCOMPARE(after->Lending().Readers().size(), readersBefore.size());
    QCOMPARE(after->Lending().Readers()[1].card, QStringLiteral("Q7"));
    QCOMPARE(after->Lending().Loans().size(), loansBefore);
    QVERIFY(after->Lending().Loans()[0].IsOut());
}

// What another program writing the tables directly may not do either.
void LendingStoreTest::refusedByTheDatabase_data()
{
    // The statements go to the database directly, past the store's checks, so only the tables' own
    // rules can stop them.
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("sql");
    for (const bool onServer : {false, true}) {
        const char *engine = onServer ? "server" : "file";
        // The reader's id is selected from the table because it is not known beforehand. The test
        // stores one reader, so the SELECT gives one row to insert.
        QTest::addRow("%s: a second open loan of a copy", engine)
            << onServer
            << "INSERT INTO \"Loans\" (\"Copy\", \"Reader\", \"Issued\", \"Due\", \"Note\", \"Override\") "
               "SELECT 1, \"Id\", '2027-03-01', '2027-03-15', '', '' FROM \"Readers\"";
        QTest::addRow("%s: a loan of no copy", engine)
            << onServer
            << "INSERT INTO \"Loans\" (\"Copy\", \"Reader\", \"Issued\", \"Due\", \"Note\", \"Override\") "
               "SELECT 77, \"Id\", '2027-03-01', '2027-03-15', '', '' FROM \"Readers\"";
        QTest::addRow("%s: a loan of no reader", engine)
            << onServer
            << "INSERT INTO \"Loans\" (\"Copy\", \"Reader\", \"Issued\", \"Due\", \"Note\", \"Override\") "
               "VALUES (2, 4242, '2027-03-01', '2027-03-15', '', '')";
        QTest::addRow("%s: the reader of a loan deleted", engine) << onServer << "DELETE FROM \"Readers\"";
        // The card r1 differs from the stored R1 in letter case, while the CardKey is given as R1.
        // A rule comparing Card alone, with case kept, would let this row in.
        QTest::addRow("%s: the same card", engine)
            << onServer
            << "INSERT INTO \"Readers\" (\"Card\", \"CardKey\", \"Surname\", \"Name\", \"Patronymic\", "
               "\"Class\", \"Category\", \"Note\") VALUES ('r1', 'R1', 'Б', 'В', '', '5А', 0, '')";
    }
}

// Copy 1 is lent to the only reader beforehand, so a second open loan and the deletion of a reader
// named by a loan both have something to clash with.
void LendingStoreTest::refusedByTheDatabase()
{
    QFETCH(bool, onServer);
    QFETCH(QString, sql);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    const std::vector<Reader> readers =
        added(*store, {pupil(QStringLiteral("R1"), QStringLiteral("Иванова"))});
    lent(*store, loanOf(1, readers[0].id));
    // Any failure counts here, as the wording belongs to the engine. A statement must therefore
    // stay valid for the tables' columns, or it would fail for a reason other than the rule it is
    // meant to try.
    QVERIFY(catalogue.Refusal(sql) != QStringLiteral("<no failure>"));
    QCOMPARE(store->Lending().Readers().size(), size_t(1));
    QCOMPARE(store->Lending().Loans().size(), size_t(1));
}

// Two workstations decided to lend copy 1 over what each read before: the second store is
// refused, and the copy is out once.
void LendingStoreTest::oneCopyLentFromTwoConnections()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    // Both connections are open before anything is lent, and both read an empty list of loans
    // below. The second one thus acts on what it read before the first stored its loan.
    const std::unique_ptr<CatalogueStore> here = catalogue.Open(), there = catalogue.Open();
    const std::vector<Reader> readers =
        added(*here, {pupil(QStringLiteral("R1"), QStringLiteral("Иванова")),
                      pupil(QStringLiteral("R2"), QStringLiteral("Петрова"))});
    QVERIFY(here->Lending().Loans().empty() && there->Lending().Loans().empty());
    const std::unique_ptr<StoreTransaction> first = here->Begin();
    here->Lending().AddLoan(loanOf(1, readers[0].id));
    first->Commit();
    const QString refusal = FailureOf([&] {
        const std::unique_ptr<StoreTransaction> second = there->Begin();
        there->Lending().AddLoan(loanOf(1, readers[1].id));
        second->Commit();
    });
    // The message names the copy by its inventory number, so the librarian can tell which copy is
    // out.
    QVERIFY2(refusal.contains(QStringLiteral("Экземпляр инв. № 1 уже выдан")), qPrintable(refusal));
    const std::vector<Loan> loans = catalogue.Open()->Lending().Loans();
    QCOMPARE(loans.size(), size_t(1));
    QCOMPARE(loans[0].reader, readers[0].id);
}

// Two workstations lend to one reader at the same moment: the second waits at the reader until
// the first has stored its loan, so that it decides over that loan too. An unknown reader is
// refused.
void LendingStoreTest::aHeldReaderWaitsForTheOtherWorkstation()
{
    SKIP_UNLESS_ENGINE(true);
    const Catalogue catalogue(true);
    const std::unique_ptr<CatalogueStore> here = catalogue.Open(), there = catalogue.Open();
    const qint64 reader = added(*here, {pupil(QStringLiteral("R1"), QStringLiteral("Иванова"))})[0].id;
    // A third connection does the watching, because one of the other two holds the reader and the
    // other is blocked waiting for it.
    PgConnection watch(catalogue.Server()->AdminUrl(), PgSessionLimits{});
    // Counts the sessions of this database that are waiting for a lock. Anything but 0 means that
    // the second workstation has reached the reader and stopped there.
    const auto waiting = [&] {
        return watch
                   .Execute(
                       QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                      "AND datname = current_database()"))
                   .Text(0, 0) != u"0";
    };

    auto first = here->Begin();
    here->Lending().LockReader(reader);
    // Written by the second thread and read here while that thread still runs, hence atomic. The
    // loans seen and the failure text are read only after join, so they need no such protection.
    std::atomic<bool> decided = false;
    std::vector<Loan> seen;
    QString failure;
    // From here until join the connection there belongs to this thread alone. Exceptions are
    // caught inside, because one leaving a std::thread ends the program.
    std::thread second([&] {
        try {
            const std::unique_ptr<StoreTransaction> transaction = there->Begin();
            there->Lending().LockReader(reader);
            seen = there->Lending().Loans();
            decided = true;
            transaction->Commit();
        } catch (const Exception &failed) {
            failure = failed.Message();
            decided = true;
        }
    });
    // The results are kept in variables and checked only after join. A failing QVERIFY returns
    // from the function, and destroying a thread not yet joined would end the whole program.
    const bool held = QTest::qWaitFor(waiting, 10000);
    // Taken before the first transaction commits: at this point the second workstation must not
    // have got past LockReader.
    const bool decidedEarly = decided;
    here->Lending().AddLoan(loanOf(1, reader));
    // The commit releases the reader, so the waiting thread can go on. Joining before it would
    // wait for ever.
    first->Commit();
    first.reset();
    second.join();
    QVERIFY(held);
    QVERIFY(!decidedEarly);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The second workstation read the loans after its wait, so it must see one. An empty list
    // would mean that it decided over the state from before the lock.
    QCOMPARE(seen.size(), size_t(1)); // the first workstation's loan

    const QString refusal = FailureOf([&] {
        const std::unique_ptr<StoreTransaction> transaction = here->Begin();
        // The catalogue has only one reader, so the next id belongs to nobody.
        here->Lending().LockReader(reader + 1);
    });
    QVERIFY2(refusal.contains(QStringLiteral("Такого читателя нет")), qPrintable(refusal));
}

// The rights are tried at two levels: through the store, which explains the refusal, and by plain
// SQL on a connection of the same role, where the database must refuse by itself.
void LendingStoreTest::rolesOnTheServer()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const Catalogue catalogue(true);
    const std::unique_ptr<CatalogueStore> librarian = catalogue.Open();
    const std::vector<Reader> readers =
        added(*librarian, {pupil(QStringLiteral("R1"), QStringLiteral("Иванова"))});
    lent(*librarian, loanOf(1, readers[0].id));

    PgConnection asLibrarian(catalogue.Server()->Url(), PgSessionLimits{});
    // The librarian does update these tables through WriteReturn and WriteReader. What is refused
    // is deleting loans, moving a loan to another copy or reader, and changing a reader's id.
    for (const char *refused : {"DELETE FROM \"Loans\"", "UPDATE \"Loans\" SET \"Copy\" = 2",
                                "UPDATE \"Loans\" SET \"Reader\" = 5", "UPDATE \"Readers\" SET \"Id\" = 5"})
        QVERIFY2(FailureOf([&] { asLibrarian.Execute(QString::fromUtf8(refused)); }) !=
                     QStringLiteral("<no failure>"),
                 refused);

    const std::unique_ptr<CatalogueStore> reader = catalogue.Open(QStringLiteral("reader"));
    QVERIFY(!reader->Lending().MayLend());
    // Reading is refused as well as writing. A reader must get the failure naming the librarian
    // role, not an empty list that would look like a catalogue without loans.
    for (const auto &attempt : std::vector<std::function<void()>>{
             [&] { reader->Lending().Readers(); }, [&] { reader->Lending().Loans(); },
             [&] { reader->Lending().AddReaders({pupil(QStringLiteral("R9"), QStringLiteral("Сидоров"))}); },
             [&] { reader->Lending().AddLoan(loanOf(2, readers[0].id)); }})
        QVERIFY(FailureOf(attempt).contains(QStringLiteral("только роли librarian")));
    PgConnection asReader(catalogue.Server()->Url(QStringLiteral("reader")), PgSessionLimits{});
    // A single column is tried besides the whole row, since PostgreSQL can grant rights by column
    // and a grant on Card alone would show only there.
    for (const char *refused : {"SELECT * FROM \"Readers\"", "SELECT * FROM \"Loans\"",
                                "SELECT \"Card\" FROM \"Readers\"", "DELETE FROM \"Loans\""})
        QVERIFY2(FailureOf([&] { asReader.Execute(QString::fromUtf8(refused)); }) !=
                     QStringLiteral("<no failure>"),
                 refused);
}

// A catalogue made by a server-init before lending: the librarian cannot make the tables and is
// told to ask for server-upgrade, which makes them with their rights.
void LendingStoreTest::serverUpgradeMakesTheTables()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const Catalogue catalogue(true);
    // Loans goes first because its rows refer to Readers, and PostgreSQL will not drop a table
    // that another one still refers to.
    catalogue.Execute(QStringLiteral("DROP TABLE \"Loans\"; DROP TABLE \"Readers\""));
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    QVERIFY(!store->Lending().HasLending());
    // Without the tables reading gives an empty list and no failure; only storing a reader is
    // refused.
    QVERIFY(store->Lending().Readers().empty());
    const QString refusal = FailureOf(
        [&] { store->Lending().AddReaders({pupil(QStringLiteral("R1"), QStringLiteral("Иванова"))}); });
    QVERIFY2(refusal.contains(QStringLiteral("server-upgrade")), qPrintable(refusal));

    PgConnection admin(catalogue.Server()->AdminUrl(), PgSessionLimits{});
    {
        // The schema is applied inside one transaction, so a failure halfway leaves the catalogue
        // as it was.
        PgTransaction upgrade(admin);
        ApplyServerSchema(admin);
        upgrade.Commit();
    }
    // This store was opened before the upgrade and has already answered false. It must notice the
    // new tables without being opened again.
    QVERIFY(store->Lending().HasLending());
    QCOMPARE(added(*store, {pupil(QStringLiteral("R1"), QStringLiteral("Иванова"))}).size(), size_t(1));
    // The upgrade must not widen the rights: the reader role still may not lend once the tables
    // exist.
    QVERIFY(!catalogue.Open(QStringLiteral("reader"))->Lending().MayLend());
}

QTEST_GUILESS_MAIN(LendingStoreTest)
#include "tst_lendingstore.moc"
