// The books of account in a catalogue store, on a file and on a server alike: a receipt and a
// write-off stored whole and read back as they were planned, two workstations giving the same
// numbers caught by the database with nothing stored, a book with held copies kept from
// deletion by any writer, the roles' rights on the server, and a catalogue without accounts
// left as it was.

#include "catalogue/accounts/Reconciliation.h"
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
#include <memory>

namespace {

using Catalogue = EngineCatalogue;

ReceiptHeader delivery(int day = 10)
{
    ReceiptHeader header;
    header.date = QDate(2027, 1, day);
    header.source = QStringLiteral("ООО «Книжный мир»");
    header.document = QStringLiteral("накладная № 17");
    return header;
}

ReceiptItem item(int line, qint64 book, int count, qint64 kopecks, const QString &place = {})
{
    ReceiptItem item;
    item.line = line;
    item.book = book;
    item.count = count;
    item.price = Money::FromKopecks(kopecks);
    item.place = place;
    return item;
}

std::vector<ReceiptItem> twoAndOne()
{
    return {item(2, 1, 2, 35000, QStringLiteral("абонемент")),
            item(3, 2, 1, 46148, QStringLiteral("читальный зал"))};
}

} // namespace

class AccountsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void onBothEngines_data();
    void receiptAndActReadBackAsPlanned_data() { onBothEngines_data(); }
    void receiptAndActReadBackAsPlanned();
    void numbersTakenMeanwhileRefused_data() { onBothEngines_data(); }
    void numbersTakenMeanwhileRefused();
    void writtenOffCopyRefusesTheAct_data() { onBothEngines_data(); }
    void writtenOffCopyRefusesTheAct();
    void bookWithHeldCopiesKept_data() { onBothEngines_data(); }
    void bookWithHeldCopiesKept();
    void catalogueWithoutAccountsUnchanged_data() { onBothEngines_data(); }
    void catalogueWithoutAccountsUnchanged();
    void rolesOnTheServer();
    void booksNamedByTheirWholeValues_data() { onBothEngines_data(); }
    void booksNamedByTheirWholeValues();
};

void AccountsStoreTest::onBothEngines_data()
{
    AddEngineRows();
}

void AccountsStoreTest::receiptAndActReadBackAsPlanned()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();

    ReceiptHeader first = delivery();
    first.firstInventory = 1500; // going on from a paper inventory book
    const PlannedReceipt receipt = StoreReceipt(*store, first, twoAndOne());
    QCOMPARE(receipt.batch.record, 1);
    const Act act = StoreWriteOff(
        *store, {QDate(2027, 2, 1), WriteOffReason::Lost, {1501}, QStringLiteral("утеряна читателем")});
    QCOMPARE(act.number, qint64(1));

    const AccountsSnapshot stored = ReadAccounts(*store);
    QCOMPARE(stored.books.size(), size_t(2));
    QCOMPARE(stored.batches.size(), size_t(1));
    const Batch &batch = stored.batches.front();
    QCOMPARE(batch.date, first.date);
    QCOMPARE(batch.source, first.source);
    QCOMPARE(batch.document, first.document);
    QCOMPARE(batch.recorded, receipt.batch.recorded);
    QCOMPARE(batch.recorded.sumOnBalance, Money::FromKopecks(2 * 35000 + 46148));
    QCOMPARE(stored.copies.size(), size_t(3));
    for (size_t i = 0; i < stored.copies.size(); ++i) {
        const Copy &copy = stored.copies[i], &planned = receipt.copies[i];
        QCOMPARE(copy.inventory, qint64(1500 + i));
        QCOMPARE(copy.barcode, QString::number(1500 + i));
        QCOMPARE(copy.book, planned.book);
        QCOMPARE(copy.price, planned.price);
        QCOMPARE(copy.place, planned.place);
        QCOMPARE(copy.batch, batch.id);
        QCOMPARE(copy.act, copy.inventory == 1501 ? std::optional<qint64>(1) : std::nullopt);
    }
    QCOMPARE(stored.acts.size(), size_t(1));
    QCOMPARE(stored.acts.front().reason, WriteOffReason::Lost);
    QCOMPARE(stored.acts.front().date, QDate(2027, 2, 1));
    QCOMPARE(stored.acts.front().note, QStringLiteral("утеряна читателем"));
    QCOMPARE(stored.acts.front().copies, std::vector<qint64>{1501});
    QCOMPARE(stored.acts.front().recorded, act.recorded);
    QCOMPARE(ReconcileAccounts(stored), QStringList());

    // A replacement for the lost copy, in a batch of its own: the next КСУ record, numbers on.
    ReceiptHeader instead = delivery(20);
    instead.source = QStringLiteral("взамен утерянных");
    ReceiptItem replacing = item(2, 1, 1, 35000);
    replacing.replaces = 1501;
    replacing.reader = QStringLiteral("Иванов И.");
    const PlannedReceipt second = StoreReceipt(*store, instead, {replacing});
    QCOMPARE(second.batch.record, 2);
    const AccountsSnapshot after = ReadAccounts(*store);
    QCOMPARE(after.replacements.size(), size_t(1));
    QCOMPARE(after.replacements.front().lost, qint64(1501));
    QCOMPARE(after.replacements.front().received, qint64(1503));
    QCOMPARE(after.replacements.front().reader, replacing.reader);
    QCOMPARE(ReconcileAccounts(after), QStringList());
}

// Another workstation stored its receipt between this one's reading and storing: the plan made
// from the stale reading gives the same numbers, the database refuses them, nothing is stored.
void AccountsStoreTest::numbersTakenMeanwhileRefused()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> here = catalogue.Open(), there = catalogue.Open();
    StoreReceipt(*here, delivery(), twoAndOne()); // the tables exist before both read
    const AccountsSnapshot stale = ReadAccounts(*here);
    const PlannedReceipt mine = PlanReceipt(stale, delivery(11), twoAndOne());
    StoreReceipt(*there, delivery(11), twoAndOne());

    const QString failure = FailureOf([&] {
        const std::unique_ptr<StoreTransaction> transaction = here->Begin();
        here->Accounts().WriteReceipt(mine);
        transaction->Commit();
    });
    QVERIFY2(failure.contains(QStringLiteral("попробуйте ещё раз")), qPrintable(failure));
    const AccountsSnapshot stored = ReadAccounts(*here);
    QCOMPARE(stored.batches.size(), size_t(2));
    QCOMPARE(stored.copies.size(), size_t(6));
    QCOMPARE(ReconcileAccounts(stored), QStringList());
}

void AccountsStoreTest::writtenOffCopyRefusesTheAct()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    StoreReceipt(*store, delivery(), twoAndOne());
    StoreWriteOff(*store, {QDate(2027, 2, 1), WriteOffReason::WornOut, {2}, {}});

    for (const std::vector<qint64> &asked : {std::vector<qint64>{1, 2}, std::vector<qint64>{1, 99}})
        QVERIFY(FailureOf([&] {
                    StoreWriteOff(*store, {QDate(2027, 2, 2), WriteOffReason::WornOut, asked, {}});
                }) != QStringLiteral("<no failure>"));
    // An act planned before another workstation wrote the same copy off: the copy's place in
    // the other act's list is refused.
    const AccountsSnapshot stale = ReadAccounts(*store);
    const Act mine = PlanWriteOff(stale, {QDate(2027, 2, 3), WriteOffReason::Obsolete, {3}, {}});
    StoreWriteOff(*store, {QDate(2027, 2, 3), WriteOffReason::Obsolete, {3}, {}});
    Act renumbered = mine;
    renumbered.number = 10;
    const QString failure = FailureOf([&] {
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        store->Accounts().WriteAct(renumbered);
        transaction->Commit();
    });
    QVERIFY2(failure.contains(QStringLiteral("попробуйте ещё раз")), qPrintable(failure));

    const AccountsSnapshot stored = ReadAccounts(*store);
    QCOMPARE(stored.acts.size(), size_t(2));
    QCOMPARE(stored.copies[0].act, std::nullopt);
    QCOMPARE(ReconcileAccounts(stored), QStringList());
}

// Neither the program's delete nor any other writer removes a book whose copy is held; once its
// copies are written off the book may go.
void AccountsStoreTest::bookWithHeldCopiesKept()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    StoreReceipt(*store, delivery(), twoAndOne());
    const QString deleteOnegin = QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" = 2");
    if (onServer) {
        PgConnection librarian(catalogue.Server()->Url(), PgSessionLimits{});
        QVERIFY(FailureOf([&] { librarian.Execute(deleteOnegin); }).contains(QStringLiteral("спишите")));
    }
    QVERIFY(catalogue.Refusal(deleteOnegin).contains(QStringLiteral("спишите")));
    QCOMPARE(store->Books().Count(), qint64(2));
    // A copy's act is never changed once set.
    StoreWriteOff(*store, {QDate(2027, 2, 1), WriteOffReason::WornOut, {3}, {}});
    QVERIFY(catalogue.Refusal(QStringLiteral("UPDATE \"Copies\" SET \"Act\" = NULL")).contains(u"остаётся"));
    catalogue.Execute(deleteOnegin);
    QCOMPARE(store->Books().Count(), qint64(1));
}

// A catalogue made before the accounts (by the program itself, or an earlier server-init):
// reading leaves it as it was and its books may be deleted; the first receipt makes the tables
// in a file, and on a server refuses, with what to do, where the librarian may not make them.
void AccountsStoreTest::catalogueWithoutAccountsUnchanged()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    catalogue.Execute(
        QStringLiteral("DROP TABLE IF EXISTS \"Loans\"; DROP TABLE IF EXISTS \"Readers\"; "
                       "DROP TRIGGER %1; DROP TABLE \"Replacements\"; DROP TABLE \"ActCopies\"; "
                       "DROP TABLE \"Copies\"; DROP TABLE \"Acts\"; DROP TABLE \"Batches\"")
            .arg(onServer ? QStringLiteral("main_keeps_copies ON \"Main\"")
                          : QStringLiteral("\"Main_keeps_copies\"")));
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    const AccountsSnapshot empty = ReadAccounts(*store);
    QVERIFY(empty.copies.empty() && empty.batches.empty() && empty.acts.empty());
    QCOMPARE(empty.books.size(), size_t(2));
    QVERIFY(!store->Accounts().HasAccounts());
    catalogue.Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" = 2"));
    QCOMPARE(store->Books().Count(), qint64(1));

    const QString failure = FailureOf([&] { StoreReceipt(*store, delivery(), {item(2, 1, 2, 35000)}); });
    if (onServer) {
        QVERIFY2(failure.contains(QStringLiteral("server-upgrade")), qPrintable(failure));
        QVERIFY(!store->Accounts().HasAccounts());
    } else {
        QCOMPARE(failure, QStringLiteral("<no failure>"));
        QCOMPARE(ReadAccounts(*store).copies.size(), size_t(2));
    }
}

// The librarian receives, writes off and moves copies but deletes nothing; a reader sees the
// copies and nothing else of the accounts.
// The registers name a book by the whole author and title its fuller record keeps where Main's
// columns had to cut them.
void AccountsStoreTest::booksNamedByTheirWholeValues()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const Catalogue catalogue(onServer);
    const std::unique_ptr<CatalogueStore> store = catalogue.Open();
    const RegisterBook before = ReadAccounts(*store).books.front();
    FullerRecord fuller;
    fuller.wholeTitle = before.title + QStringLiteral(" : и другие повести, рассказы и очерки");
    fuller.wholeAuthor = before.author + QStringLiteral(" (Иванов-Петровский-Сидоров)");
    {
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        store->FullerRecords().Write(before.key, fuller);
        transaction->Commit();
    }
    const RegisterBook after = ReadAccounts(*store).books.front();
    QCOMPARE(after.title, fuller.wholeTitle);
    QCOMPARE(after.author, fuller.wholeAuthor);
}

void AccountsStoreTest::rolesOnTheServer()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const Catalogue catalogue(true);
    StoreReceipt(*catalogue.Open(), delivery(), twoAndOne());
    PgConnection librarian(catalogue.Server()->Url(), PgSessionLimits{});
    librarian.Execute(QStringLiteral("UPDATE \"Copies\" SET \"Place\" = 'хранение' WHERE \"Inventory\" = 1"));
    for (const char *refused :
         {"DELETE FROM \"Copies\"", "DELETE FROM \"Batches\"", "UPDATE \"Copies\" SET \"Price\" = 1",
          "UPDATE \"Batches\" SET \"Record\" = 5", "DELETE FROM \"ActCopies\"", "DELETE FROM \"Acts\""})
        QVERIFY2(FailureOf([&] { librarian.Execute(QString::fromUtf8(refused)); }) !=
                     QStringLiteral("<no failure>"),
                 refused);

    PgConnection reader(catalogue.Server()->Url(QStringLiteral("reader")), PgSessionLimits{});
    QCOMPARE(reader.Execute(QStringLiteral("SELECT count(*) FROM \"Copies\"")).Text(0, 0),
             QStringLiteral("3"));
    for (const char *refused :
         {"SELECT * FROM \"Batches\"", "SELECT * FROM \"Acts\"", "SELECT * FROM \"ActCopies\"",
          "SELECT * FROM \"Replacements\"", "UPDATE \"Copies\" SET \"Place\" = ''"})
        QVERIFY2(FailureOf([&] { reader.Execute(QString::fromUtf8(refused)); }) !=
                     QStringLiteral("<no failure>"),
                 refused);
}

QTEST_GUILESS_MAIN(AccountsStoreTest)
#include "tst_accountsstore.moc"
