// The books of account, the Federal list's tables, the readers and their loans carried from a
// catalogue file onto a server by copy and restore: each row arrives on its own book, copy and
// reader, whatever key or id they get there, and the accounts reconcile there; a librarian's
// restore over accounts or loans it may not delete is refused with the server as it was; a
// backup carries what its role may read. Runs against
// the server of scripts/start-postgres.sh.

#include "catalogue/ServerSchema.h"
#include "catalogue/federallist/CheckJournal.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

const std::vector<BookRow> kFileBooks = {
    {"", "", "Гоголь Н. В.", "Мёртвые души", "", "1842", "", ""},
    {"", "", "Лермонтов М. Ю.", "Герой нашего времени", "", "1840", "", ""},
    {"", "", "Гоголь Н. В.", "Вий", "", "1835", "", ""},
};

const std::vector<BookRow> kServerBooks = {
    {"", "", "Чехов А. П.", "Вишнёвый сад", "", "", "", ""},
    {"", "", "Бунин И. А.", "Тёмные аллеи", "", "", "", ""},
};

ToolRun tool(const QStringList &arguments, const QString &directory = {})
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, kEnglishLocale, directory);
}

// Receives copies by the file's keys (`items`: "Key;Экземпляров;Цена" lines), numbered from
// `first` on, or where the catalogue's numbering goes on.
void receive(const QString &catalogue, const QString &folder, const QByteArray &items,
             const QString &first = {})
{
    QFile file(QDir(folder).filePath(QStringLiteral("items.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Key;Экземпляров;Цена\n" + items);
    file.close();
    QStringList arguments{"receive",  catalogue,           file.fileName(), "--date",        "2027-01-10",
                          "--source", "ООО «Книжный мир»", "--document",    "накладная № 17"};
    if (!first.isEmpty())
        arguments << "--first-inventory" << first;
    const ToolRun run = tool(arguments);
    QVERIFY2(run.code == 0, qPrintable(run.err));
}

// A version of the list with entry 5, the decision that it matches the book `key`, and a
// journal entry confirming that match, stored through the catalogue's own store.
void decide(const QString &catalogue, qint64 key, const QString &title)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(catalogue));
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    FederalListStore &list = store->FederalList();
    LoadedList loaded{.version = {.number = 0,
                                  .loaded = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC),
                                  .entryCount = 1,
                                  .highestNumber = 5,
                                  .sha256 = "ab"},
                      .entries = {}};
    const QString text = QStringLiteral("Брошюра «%1»").arg(title);
    loaded.entries[5] = ListEntry{.number = 5, .text = text, .decisionDate = QStringLiteral("01.12.2026")};
    const ListVersion version = list.AddVersion(loaded);
    list.AddDecision(Decision{.entryNumber = 5,
                              .entryChecksum = EntryTextChecksum(text),
                              .key = key,
                              .verdict = Verdict::Match,
                              .date = QDate(2027, 1, 3)});
    list.AddJournalEntry(JournalEntry{.number = 0,
                                      .date = QDate(2027, 1, 3),
                                      .version = version,
                                      .recordsChecked = 3,
                                      .entriesChecked = 1,
                                      .candidates = 1,
                                      .confirmed = {ConfirmedMatch{.entryNumber = 5,
                                                                   .entryText = text,
                                                                   .key = key,
                                                                   .author = {},
                                                                   .title = title,
                                                                   .inventories = {}}}});
    transaction->Commit();
}

// Readers Иванова (R000001) and Петров (R000002); copy `out` lent to Иванова on 2027-02-01 and
// still out; where `returned` is given, that copy lent to Петров on 2027-01-15 and returned on
// 2027-01-25.
void lend(const QString &catalogue, const QString &folder, const QString &out, const QString &returned = {})
{
    QFile readers(QDir(folder).filePath(QStringLiteral("readers.csv")));
    QVERIFY(readers.open(QIODevice::WriteOnly));
    readers.write("Фамилия;Имя;Отчество;Класс\nИванова;Мария;Петровна;5А\nПетров;Пётр;;11Б\n");
    readers.close();
    std::vector<QStringList> runs{{"readers-import", catalogue, readers.fileName()}};
    if (!returned.isEmpty())
        runs.insert(runs.end(),
                    {{"lend", catalogue, "--reader", "R000002", "--copy", returned, "--date", "2027-01-15"},
                     {"return", catalogue, "--copy", returned, "--date", "2027-01-25"}});
    if (!out.isEmpty())
        runs.push_back({"lend", catalogue, "--reader", "R000001", "--copy", out, "--date", "2027-02-01"});
    for (const QStringList &arguments : runs) {
        const ToolRun run = tool(arguments);
        QVERIFY2(run.code == 0, qPrintable(arguments[0] + u' ' + run.err));
    }
}

QString one(PgConnection &c, const QString &sql)
{
    return c.Execute(sql).Text(0, 0);
}

// The server's copies, each with its book's title and its act: "Вий:1502:1".
QString copiesByTitle(PgConnection &c)
{
    return one(
        c, QStringLiteral(
               "SELECT coalesce(string_agg(coalesce(m.\"Название\", '') || ':' || c.\"Inventory\" || ':' || "
               "coalesce(c.\"Act\"::text, ''), ',' ORDER BY c.\"Inventory\"), '') "
               "FROM \"Copies\" c LEFT JOIN \"Main\" m USING (\"Key\")"));
}

// The titles the decisions, then the journal's matches, stand for: "Вий:совпадает|Вий".
QString decisionsByTitle(PgConnection &c)
{
    return one(
        c, QStringLiteral("SELECT coalesce((SELECT string_agg(m.\"Название\" || ':' || d.\"Verdict\", ',') "
                          "FROM \"FederalListDecisions\" d LEFT JOIN \"Main\" m USING (\"Key\")), '') || '|' "
                          "|| coalesce((SELECT string_agg(m.\"Название\", ',') FROM \"FederalListMatches\" x "
                          "LEFT JOIN \"Main\" m USING (\"Key\")), '')"));
}

// Every row of every table of the catalogue, counted, beside the schema's description.
QString serverState(PgConnection &c)
{
    QString state = ServerSchemaState(c);
    for (const ServerTable &table : ServerTables(c))
        state += u'\n' + table.name + u'=' +
                 one(c, QStringLiteral("SELECT count(*) FROM %1").arg(c.Identifier(table.name)));
    return state;
}

// The server's readers by surname and card, then its loans as "copy:reader's surname:returned":
// "Иванова R000001,Петров R000002|1500:Иванова:,1501:Петров:2027-01-25". Loans name readers by
// id, so a loan on the wrong reader shows another surname.
QString lendingByName(PgConnection &c)
{
    return one(
        c, QStringLiteral("SELECT coalesce((SELECT string_agg(\"Surname\" || ' ' || \"Card\", ',' ORDER BY "
                          "\"Surname\") FROM \"Readers\"), '') || '|' || coalesce((SELECT "
                          "string_agg(l.\"Copy\" || ':' || coalesce(r.\"Surname\", '?') || ':' || "
                          "coalesce(l.\"Returned\"::text, ''), ',' ORDER BY l.\"Copy\", l.\"Issued\") "
                          "FROM \"Loans\" l LEFT JOIN \"Readers\" r ON r.\"Id\" = l.\"Reader\"), '')"));
}

// The catalogue's owner, the administrator of the test server, as a postgresql:// address.
QString ownerAddress(const TestServer &server)
{
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
        .arg(server.Database(), address.host, address.port);
}

// `copy` of the file onto the server, or `restore` of it, run in `folder` (by default a folder
// of its own), where it keeps the server's records it replaces.
ToolRun carry(const QString &how, const TestCatalogue &file, const QString &target,
              const QString &folder = {})
{
    if (how == QLatin1String("copy"))
        return tool({"copy", file.DatabasePath(), target});
    QTemporaryDir work;
    return tool({"restore", file.DatabasePath(), target}, folder.isEmpty() ? work.path() : folder);
}

qint64 fileCount(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *count = nullptr;
    qint64 rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, QByteArray("SELECT count(*) FROM ") + table, -1, &count, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

} // namespace

class ServerCarryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsArriveOnTheirBooks_data();
    void rowsArriveOnTheirBooks();
    void loansArriveOnTheirCopiesAndReaders_data();
    void loansArriveOnTheirCopiesAndReaders();
    void librariansRestoreOverAccountsIsRefused_data();
    void librariansRestoreOverAccountsIsRefused();
    void backupCarriesWhatTheRoleMayRead_data();
    void backupCarriesWhatTheRoleMayRead();
    void aCopyOfADeletedBookStandsForNoOtherBook_data();
    void aCopyOfADeletedBookStandsForNoOtherBook();
    void copyOntoAccountsOfTheServersOwnIsRefused();
    void aServerWithoutTheTablesIsAskedOnlyForRows_data();
    void aServerWithoutTheTablesIsAskedOnlyForRows();

private:
    // The file of kFileBooks with, as asked, copies 1500 and 1501 of "Мёртвые души" and 1502 of
    // "Вий" (written off by act 1), and a confirmed match of "Вий" with the list's entry 5.
    void makeFile(TestCatalogue &file, bool accounts, bool decisions);
};

void ServerCarryTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

void ServerCarryTest::makeFile(TestCatalogue &file, bool accounts, bool decisions)
{
    file.Create(kFileBooks);
    if (accounts) {
        receive(file.DatabasePath(), file.Directory(), "1;2;100,00\n3;1;50,00\n", QStringLiteral("1500"));
        const ToolRun off = tool({"write-off", file.DatabasePath(), "--date", "2027-01-20", "--reason",
                                  "утрата", "--inventory", "1502"});
        QVERIFY2(off.code == 0, qPrintable(off.err));
    }
    if (decisions)
        decide(file.DatabasePath(), 3, QStringLiteral("Вий"));
}

void ServerCarryTest::rowsArriveOnTheirBooks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("decisions");
    QTest::addColumn<QString>("keyOfVij"); // the key "Вий" has on the server afterwards
    for (const char *how : {"copy", "owner's restore", "librarian's restore"})
        for (const auto &[what, accounts, decisions] :
             {std::tuple{"accounts", true, false}, {"decisions", false, true}, {"both", true, true}})
            QTest::addRow("%s, %s", how, what)
                << QString::fromLatin1(how) << accounts << decisions
                << (QByteArray(how) == "owner's restore" ? QStringLiteral("3") : QStringLiteral("5"));
}

void ServerCarryTest::rowsArriveOnTheirBooks()
{
    QFETCH(QString, how);
    QFETCH(bool, accounts);
    QFETCH(bool, decisions);
    QFETCH(QString, keyOfVij);
    TestCatalogue file;
    makeFile(file, accounts, decisions);
    TestServer server(kServerBooks); // keys 1 and 2: the server numbers on from 3
    QString target = server.Address();
    if (how == QLatin1String("copy")) {
        server.Execute(QStringLiteral("DELETE FROM \"Main\""));
    } else if (how == QLatin1String("owner's restore")) {
        // The owner's restore replaces the server's own accounts and decisions.
        receive(server.Address(), file.Directory(), "1;2;10,00\n", QStringLiteral("1"));
        decide(server.Address(), 2, QStringLiteral("Тёмные аллеи"));
        target = ownerAddress(server);
    }
    const ToolRun run = carry(how, file, target);
    QVERIFY2(run.code == 0, qPrintable(run.err));

    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    QCOMPARE(one(c, QStringLiteral("SELECT \"Key\" FROM \"Main\" WHERE \"Название\" = 'Вий'")), keyOfVij);
    QCOMPARE(copiesByTitle(c),
             accounts ? QStringLiteral("Мёртвые души:1500:,Мёртвые души:1501:,Вий:1502:1") : QString());
    QCOMPARE(decisionsByTitle(c), decisions ? QStringLiteral("Вий:совпадает|Вий") : QStringLiteral("|"));
    QCOMPARE(one(c, QStringLiteral("SELECT count(*) FROM \"FederalListVersions\"")),
             decisions ? QStringLiteral("1") : QStringLiteral("0"));
    const ToolRun check = tool({"check", server.Address()});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));

    // The numbers go on past the carried ones: inventory numbers, КСУ records, list versions
    // and the journal's entries.
    receive(server.Address(), file.Directory(), keyOfVij.toUtf8() + ";1;20,00\n");
    QCOMPARE(one(c, QStringLiteral("SELECT max(\"Inventory\") || ':' || max(\"Record\") FROM \"Copies\", "
                                   "\"Batches\"")),
             accounts ? QStringLiteral("1503:2") : QStringLiteral("1:1"));
    decide(server.Address(), keyOfVij.toLongLong(), QStringLiteral("Вий"));
    QCOMPARE(one(c, QStringLiteral("SELECT max(v.\"Version\") || ':' || max(j.\"Number\") FROM "
                                   "\"FederalListVersions\" v, \"FederalListJournal\" j")),
             decisions ? QStringLiteral("2:2") : QStringLiteral("1:1"));
}

void ServerCarryTest::librariansRestoreOverAccountsIsRefused_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("told");
    QTest::newRow("accounts") << "accounts"
                              << "учёт экземпляров";
    QTest::newRow("decisions") << "decisions"
                               << "сверка с Федеральным списком";
    QTest::newRow("loans") << "loans"
                           << "выдача книг";
}

// The librarian may not delete from the accounts or the list's tables, so cannot replace them:
// nothing on the server changes, and the text names the owner, who may.
void ServerCarryTest::librariansRestoreOverAccountsIsRefused()
{
    QFETCH(QString, held);
    QFETCH(QString, told);
    TestCatalogue file;
    makeFile(file, true, true);
    TestServer server(kServerBooks);
    if (held != QLatin1String("decisions"))
        receive(server.Address(), file.Directory(), "1;2;10,00\n", QStringLiteral("1"));
    if (held == QLatin1String("loans")) {
        // The owner restores over loans: the librarian's refusal must not hang on the accounts.
        PgConnection owner(ownerAddress(server), PgSessionLimits{});
        for (const char *table : {"ActCopies", "Replacements", "Copies", "Acts", "Batches"})
            owner.Execute(QStringLiteral("GRANT DELETE ON \"%1\" TO librarian").arg(QLatin1String(table)));
        lend(server.Address(), file.Directory(), QStringLiteral("1"));
    } else if (held == QLatin1String("decisions")) {
        decide(server.Address(), 2, QStringLiteral("Тёмные аллеи"));
    }
    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    const QString before = serverState(c);

    const ToolRun run = carry(QStringLiteral("restore"), file, server.Address());
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(told) && run.err.contains(QStringLiteral("владелец")) &&
                 run.err.contains(QStringLiteral("postgres")),
             qPrintable(run.err));
    QCOMPARE(serverState(c), before);
    QCOMPARE(server.Rows().size(), kServerBooks.size());
}

void ServerCarryTest::loansArriveOnTheirCopiesAndReaders_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("loans");
    for (const char *how : {"copy", "owner's restore", "librarian's restore"})
        for (const auto &[what, loans] : {std::pair{"readers only", false}, {"readers with loans", true}})
            QTest::addRow("%s, %s", how, what) << QString::fromLatin1(how) << loans;
}

// The server gives the readers ids of its own (its numbering is past the readers it had): each
// loan still names its copy and its reader, the open one stays open, and check reconciles. The
// owner's restore replaces the server's readers and loans, which stay in the copy made before.
void ServerCarryTest::loansArriveOnTheirCopiesAndReaders()
{
    QFETCH(QString, how);
    QFETCH(bool, loans);
    TestCatalogue file;
    makeFile(file, true, false);
    lend(file.DatabasePath(), file.Directory(), loans ? QStringLiteral("1500") : QString(),
         loans ? QStringLiteral("1501") : QString());
    TestServer server(kServerBooks);
    QString target = server.Address();
    if (how == QLatin1String("copy")) {
        server.Execute(QStringLiteral("DELETE FROM \"Main\""));
    } else {
        // Readers of the server's own, numbered before the backup's; the owner's with a loan.
        QTemporaryDir own;
        if (how == QLatin1String("owner's restore")) {
            receive(server.Address(), own.path(), "1;2;10,00\n", QStringLiteral("1"));
            target = ownerAddress(server);
        }
        lend(server.Address(), own.path(),
             how == QLatin1String("owner's restore") ? QStringLiteral("1") : QString());
        server.Execute(QStringLiteral("UPDATE \"Readers\" SET \"Surname\" = 'Прежний ' || \"Surname\""));
    }
    QTemporaryDir work;
    const ToolRun run = carry(how, file, target, work.path());
    QVERIFY2(run.code == 0, qPrintable(run.err));

    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    QCOMPARE(lendingByName(c),
             loans ? QStringLiteral("Иванова R000001,Петров R000002|1500:Иванова:,1501:Петров:2027-01-25")
                   : QStringLiteral("Иванова R000001,Петров R000002|"));
    QCOMPARE(copiesByTitle(c), QStringLiteral("Мёртвые души:1500:,Мёртвые души:1501:,Вий:1502:1"));
    const ToolRun check = tool({"check", server.Address()});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    // The open loan is out still: a second loan of the copy is refused.
    QCOMPARE(tool({"lend", server.Address(), "--reader", "R000002", "--copy", "1500"}).code, loans ? 1 : 0);
    if (how == QLatin1String("owner's restore")) {
        const QStringList before = QDir(work.filePath(QStringLiteral("backups")))
                                       .entryList({QStringLiteral("*before-restore*")}, QDir::Files);
        QCOMPARE(before.size(), 1);
        QCOMPARE(fileCount(work.filePath(QStringLiteral("backups/")) + before[0], "Loans"), qint64(1));
    }
}

void ServerCarryTest::backupCarriesWhatTheRoleMayRead_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<qint64>("copies");
    QTest::addColumn<qint64>("decisions");
    QTest::newRow("librarian") << "librarian" << qint64(3) << qint64(1);
    // A reader may not read the accounts' batches nor the list: its backup has no copies and
    // none of the list's tables.
    QTest::newRow("reader") << "reader" << qint64(0) << qint64(-1);
}

void ServerCarryTest::backupCarriesWhatTheRoleMayRead()
{
    QFETCH(QString, role);
    QFETCH(qint64, copies);
    QFETCH(qint64, decisions);
    TestCatalogue file;
    makeFile(file, true, true);
    TestServer server;
    const ToolRun copied = tool({"copy", file.DatabasePath(), server.Address()});
    QVERIFY2(copied.code == 0, qPrintable(copied.err));

    QTemporaryDir folder;
    const ToolRun run = tool({"backup", server.Address(role), "--folder", folder.path()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QStringList backups = QDir(folder.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    const QString backup = QDir(folder.path()).filePath(backups.front());
    QCOMPARE(fileCount(backup, "Main"), qint64(kFileBooks.size()));
    QCOMPARE(fileCount(backup, "Copies"), copies);
    QCOMPARE(fileCount(backup, "FederalListDecisions"), decisions);
    QCOMPARE(fileCount(backup, "FederalListMatches"), decisions);
    QCOMPARE(fileCount(backup, "FederalListVersions"), decisions);
}

void ServerCarryTest::aCopyOfADeletedBookStandsForNoOtherBook_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("copy") << "copy";
    QTest::newRow("owner's restore") << "owner's restore";
    QTest::newRow("librarian's restore") << "librarian's restore";
}

// "Вий" (key 3) was deleted once its one copy was written off; the copy stays in the accounts.
// Carried, it must come to stand neither for the book that takes key 3 on the server nor for a
// book added afterwards.
void ServerCarryTest::aCopyOfADeletedBookStandsForNoOtherBook()
{
    QFETCH(QString, how);
    TestCatalogue file;
    makeFile(file, true, false);
    file.Execute(QStringLiteral("DELETE FROM Main WHERE Key = 3"));
    TestServer server;
    QString target = server.Address();
    if (how == QLatin1String("owner's restore")) {
        target = ownerAddress(server);
    } else {
        server.Insert(kServerBooks); // keys 1 and 2
        server.Execute(QStringLiteral("DELETE FROM \"Main\""));
    }
    const ToolRun run = carry(how, file, target);
    QVERIFY2(run.code == 0, qPrintable(run.err));

    // Neither in a file copied from the server, once a book is added there...
    QTemporaryDir back;
    const QString copy = QDir(back.path()).filePath(QStringLiteral("copy.mdb"));
    const ToolRun copied = tool({"copy", server.Address(), copy});
    QVERIFY2(copied.code == 0, qPrintable(copied.err));
    TestCatalogue again;
    QVERIFY(QFile::copy(copy, again.DatabasePath()));
    again.Execute(
        QStringLiteral("INSERT INTO Main (\"Автор\", \"Название\") VALUES ('Блок А. А.', 'Двенадцать')"));
    QCOMPARE(fileCount(again.DatabasePath(), "Copies c JOIN Main m USING (Key) WHERE c.Inventory = 1502"),
             qint64(0));
    QCOMPARE(fileCount(again.DatabasePath(), "Copies WHERE Inventory = 1502"), qint64(1));

    // ...nor on the server.
    server.Insert({{"", "", "Куприн А. И.", "Поединок", "", "", "", ""}});
    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    QCOMPARE(copiesByTitle(c), QStringLiteral("Мёртвые души:1500:,Мёртвые души:1501:,:1502:1"));
}

// A server whose books are gone, their copies written off, still keeps its accounts: a file's
// own would take the same numbers, so the copy is refused and the server stays as it was.
void ServerCarryTest::copyOntoAccountsOfTheServersOwnIsRefused()
{
    TestCatalogue file;
    makeFile(file, true, false);
    TestServer server(kServerBooks);
    receive(server.Address(), file.Directory(), "1;1;10,00\n", QStringLiteral("1"));
    const ToolRun off = tool(
        {"write-off", server.Address(), "--date", "2027-01-20", "--reason", "утрата", "--inventory", "1"});
    QVERIFY2(off.code == 0, qPrintable(off.err));
    server.Execute(QStringLiteral("DELETE FROM \"Main\""));
    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    const QString before = serverState(c);

    const ToolRun run = carry(QStringLiteral("copy"), file, server.Address());
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Batches")) &&
                 run.err.contains(QStringLiteral("Ничего не скопировано")),
             qPrintable(run.err));
    QCOMPARE(serverState(c), before);
}

void ServerCarryTest::aServerWithoutTheTablesIsAskedOnlyForRows_data()
{
    QTest::addColumn<bool>("copies");
    QTest::newRow("a file that never received a copy") << false;
    QTest::newRow("a file with copies") << true;
}

// A catalogue set up before the accounts existed, not yet upgraded: the librarian may not make
// their tables there. A file whose accounts' tables are empty copies as before; one with copies
// is refused, nothing stored, saying what the administrator runs.
void ServerCarryTest::aServerWithoutTheTablesIsAskedOnlyForRows()
{
    QFETCH(bool, copies);
    TestCatalogue file;
    makeFile(file, copies, false);
    QVERIFY(fileCount(file.DatabasePath(), "Copies") >= 0); // the table is there, empty or not
    TestServer server;
    server.Execute(QStringLiteral("DROP TABLE \"Loans\", \"Readers\", \"Replacements\", \"ActCopies\", "
                                  "\"Copies\", \"Acts\", \"Batches\""));
    const ToolRun run = tool({"copy", file.DatabasePath(), server.Address()});
    if (!copies) {
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(server.Rows().size(), kFileBooks.size());
        return;
    }
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("server-upgrade")), qPrintable(run.err));
    QCOMPARE(server.Rows().size(), size_t(0));
}

QTEST_GUILESS_MAIN(ServerCarryTest)
#include "tst_server_carry.moc"
