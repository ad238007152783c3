// The catalogue table component against real SQLite files: states, operations, the ending of
// the pending edit, refusals that keep every typed value, order, filter and opening failures.
// Built a second time with TEST_ON_SERVER, the same tests run against a PostgreSQL server that
// tomariy.conf names.

#include "catalogue/CatalogueBinding.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Exception.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kClosed = QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset");

const std::vector<BookRow> kThreeBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", "978-5-699-12014-7"},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "98", "", ""},
};

// The main window's data components over the test's program directory, with shorthands.
struct Catalogue : CatalogueView {
    using CatalogueView::CatalogueView;
    TField *field(const char *name) { return table.FieldByName(QString::fromUtf8(name)); }
    QString author() { return field("Автор")->AsString(); }
    QStringList authors()
    {
        QStringList list;
        for (int row = 0; row < table.RowCount(); ++row)
            list.append(table.DisplayText(row, 3));
        return list;
    }
};

} // namespace

#ifdef TEST_ON_SERVER
constexpr bool kOnServer = true;
#else
constexpr bool kOnServer = false;
#endif

// The same change to the table in each engine's own SQL.
QString engineSql(const QString &file, const QString &server)
{
    return kOnServer ? server : file;
}

class CatalogueTableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensAllRecordsBrowsing();
    void nextAtTheEndSetsEof();
    void emptyView();
    void insertTwiceLeavesOneNewRecord();
    void postOfNewRecordStoresWrittenFieldsOnly();
    void postOfEditStoresChangedFields();
    void refusedPostKeepsEveryValue();
    void narrowerColumnRefusesLongerValue_data();
    void narrowerColumnRefusesLongerValue();
    void insertAfterRefusedPostMakesNoRecord();
    void deleteWhileInsertingDiscardsNewRecord();
    void deleteRemovesFromFileAndMovesToNext();
    void deleteLastRecordMakesPreviousCurrent();
    void closedTableRefuses_data();
    void closedTableRefuses();
    void postWhileBrowsingRefused();
    void writingCutsToSize();
    void storedLongValueShownWhole();
    void keyIsReadOnly();
    void anotherProgramsChangeIsNotOverwritten_data();
    void anotherProgramsChangeIsNotOverwritten();
    void lockedDatabaseRefusesAfterTimeout();
    void openingFailures_data();
    void openingFailures();
    void openingInTwoSteps_data();
    void openingInTwoSteps();
    void foreignFileLeftUntouched_data();
    void foreignFileLeftUntouched();
    void readOnlyFileOpensButRefusesChanges();
    void orderByColumn_data();
    void orderByColumn();
    void orderOfTextsSharingLongBeginnings();
    void orderKeepsCurrentRecordAndEndsEdit();
    void orderKeepsFilter();
    void orderHoldsAfterFilterChanges_data();
    void orderHoldsAfterFilterChanges();
    void normalFormsFoundAndOrderedTogether();
    void orderAndFilterWhileClosedAreOnlyStored();
    void filterNarrowsAndShowAllWidens();
    void filterChangesEndPendingEdit();
    void refusedFilterKeepsView();
};

void CatalogueTableTest::initTestCase()
{
    if (kOnServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(kOnServer);
}

void CatalogueTableTest::opensAllRecordsBrowsing()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RecordCount(), 3);
    QCOMPARE(c.table.RecNo(), 0);
    QCOMPARE(c.author(), QStringLiteral("Толстой Л. Н."));
    QVERIFY(!c.table.Eof());
    QCOMPARE(c.fields.key->AsString(), QStringLiteral("1"));
    QCOMPARE(c.field("Объем")->AsString(), QStringLiteral("100"));
}

void CatalogueTableTest::nextAtTheEndSetsEof()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Next();
    c.table.Next();
    QVERIFY(!c.table.Eof());
    c.table.Next();
    QVERIFY(c.table.Eof());
    QCOMPARE(c.table.RecNo(), 2);
    c.table.First();
    QVERIFY(!c.table.Eof());
    QCOMPARE(c.table.RecNo(), 0);
}

void CatalogueTableTest::emptyView()
{
    TestCatalogue files;
    files.Create();
    Catalogue c(files);
    QCOMPARE(c.table.RecordCount(), 0);
    QVERIFY(c.table.Eof());
    QCOMPARE(FailureOf([&] { c.table.Delete(); }),
             QStringLiteral("ADOTable1: Cannot perform this operation on an empty dataset"));
    c.table.Edit(); // typing into an empty grid starts a new record
    QCOMPARE(c.table.State(), dsInsert);
    QCOMPARE(c.table.RowCount(), 1);
    QCOMPARE(c.table.RecordCount(), 0);
}

void CatalogueTableTest::insertTwiceLeavesOneNewRecord()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Next();
    c.table.Insert();
    c.table.Insert();
    QCOMPARE(c.table.State(), dsInsert);
    QCOMPARE(c.table.RowCount(), 4);
    QCOMPARE(c.table.RecNo(), 1); // just above the record that was current
    QCOMPARE(c.authors(), (QStringList{"Толстой Л. Н.", "", "Пушкин А. С.", "Ключевский В. О."}));
    c.table.Next(); // an unchanged new record is dropped when leaving it
    QCOMPARE(c.table.RowCount(), 3);
    QCOMPARE(files.Rows().size(), size_t(3));
}

void CatalogueTableTest::postOfNewRecordStoresWrittenFieldsOnly()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Insert();
    QVERIFY(!c.table.Modified());
    c.field("Автор")->SetAsString(QStringLiteral("Гоголь Н. В."));
    QVERIFY(c.table.Modified());
    QCOMPARE(c.table.RecordCount(), 3); // not counted before it is stored
    c.table.Post();
    QCOMPARE(c.table.State(), dsBrowse);
    QVERIFY(!c.table.Modified());
    QCOMPARE(c.table.RecordCount(), 4);
    QCOMPARE(c.author(), QStringLiteral("Гоголь Н. В."));
    QCOMPARE(c.fields.key->AsString(), QStringLiteral("4"));
    QCOMPARE(files.Rows().back(),
             (BookRow{"<null>", "<null>", "Гоголь Н. В.", "<null>", "<null>", "<null>", "<null>", "<null>"}));
}

void CatalogueTableTest::postOfEditStoresChangedFields()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Next();
    c.table.Edit();
    QCOMPARE(c.table.State(), dsEdit);
    c.field("Год")->SetAsString(QStringLiteral("1999"));
    c.field("ISBN")->SetAsString(QString());
    c.table.Next(); // leaving the record stores it
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RecNo(), 2);
    QCOMPARE(files.Rows()[1], (BookRow{"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1999",
                                       "20", "<null>"}));
}

void CatalogueTableTest::refusedPostKeepsEveryValue()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    // Another program holds the author column to fewer characters than it declares.
    files.Execute(engineSql(
        "CREATE TABLE M2 (Key INTEGER PRIMARY KEY AUTOINCREMENT, \"УДК\" VARCHAR(20), \"ББК\" VARCHAR(20), "
        "\"Автор\" VARCHAR(30) CHECK(length(\"Автор\") <= 20), \"Название\" VARCHAR(50), "
        "\"Издательство\" VARCHAR(20), \"Год\" VARCHAR(5), \"Объем\" VARCHAR(6), \"ISBN\" VARCHAR(20));"
        "INSERT INTO M2 SELECT * FROM Main; DROP TABLE Main; ALTER TABLE M2 RENAME TO Main;",
        "ALTER TABLE \"Main\" ADD CONSTRAINT \"Автор_20\" CHECK (char_length(\"Автор\") <= 20)"));
    const QString checkText = kOnServer
                                  ? "new row for relation \"Main\" violates check constraint \"Автор_20\""
                                  : "CHECK constraint failed";
    Catalogue c(files);
    c.table.Edit();
    c.field("Название")->SetAsString(QStringLiteral("Анна Каренина"));
    c.field("Автор")->SetAsString(QStringLiteral("Толстой Лев Николаевич"));
    const QString refusal = FailureOf([&] { c.table.Post(); });
    QVERIFY2(refusal.contains(checkText), qPrintable(refusal));
    QVERIFY(!refusal.startsWith("ADOTable1")); // the database's own text
    QCOMPARE(c.table.State(), dsEdit);
    QVERIFY(c.table.Modified());
    QCOMPARE(c.author(), QStringLiteral("Толстой Лев Николаевич"));
    QCOMPARE(c.field("Название")->AsString(), QStringLiteral("Анна Каренина"));
    QCOMPARE(files.Rows()[0], kThreeBooks[0]);
    // Moving away is refused the same way and stays on the record.
    QVERIFY(FailureOf([&] { c.table.Next(); }).contains(checkText));
    QCOMPARE(c.table.RecNo(), 0);
    c.field("Автор")->SetAsString(QStringLiteral("Толстой"));
    c.table.Post();
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Толстой"));
    QCOMPARE(files.Rows()[0][3], QStringLiteral("Анна Каренина"));
}

void CatalogueTableTest::narrowerColumnRefusesLongerValue_data()
{
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    const QString fifteen = QStringLiteral("821.161.1-31(0)");
    QTest::newRow("edited, 15 characters") << false << fifteen << true;
    QTest::newRow("new record, 11 characters") << true << fifteen.left(11) << true;
    QTest::newRow("edited, 10 characters fit") << false << fifteen.left(10) << false;
    QTest::newRow("new record, 10 Cyrillic letters fit") << true << QStringLiteral("абвгдежзий") << false;
}

// A file made by another program declares УДК with 10 characters and holds no rule of its own:
// the declared size is kept all the same, and a refused store keeps what was typed.
void CatalogueTableTest::narrowerColumnRefusesLongerValue()
{
    QFETCH(bool, newRecord);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    TestCatalogue files;
    files.Create(kThreeBooks);
    files.Execute(engineSql(
        "CREATE TABLE M2 (Key INTEGER PRIMARY KEY AUTOINCREMENT, \"УДК\" VARCHAR(10), \"ББК\" VARCHAR(20), "
        "\"Автор\" VARCHAR(30), \"Название\" VARCHAR(50), \"Издательство\" VARCHAR(20), \"Год\" VARCHAR(5), "
        "\"Объем\" VARCHAR(6), \"ISBN\" VARCHAR(20));"
        "INSERT INTO M2 SELECT * FROM Main; DROP TABLE Main; ALTER TABLE M2 RENAME TO Main;",
        "ALTER TABLE \"Main\" ALTER COLUMN \"УДК\" TYPE varchar(10)"));
    Catalogue c(files);
    if (newRecord)
        c.table.Insert();
    else
        c.table.Edit();
    c.field("УДК")->SetAsString(value);
    c.field("Автор")->SetAsString(QStringLiteral("Толстой Лев Николаевич"));
    if (!refused) {
        c.table.Post();
        QCOMPARE(files.Rows()[newRecord ? 3 : 0][0], value);
        return;
    }
    QCOMPARE(FailureOf([&] { c.table.Post(); }),
             QStringLiteral("Value too long for column \"УДК\" (at most 10 characters)"));
    QCOMPARE(c.table.State(), newRecord ? dsInsert : dsEdit);
    QVERIFY(c.table.Modified());
    QCOMPARE(c.field("УДК")->AsString(), value);
    QCOMPARE(c.author(), QStringLiteral("Толстой Лев Николаевич"));
    QCOMPARE(files.Rows().size(), size_t(3));
    QCOMPARE(files.Rows()[0], kThreeBooks[0]);
}

void CatalogueTableTest::insertAfterRefusedPostMakesNoRecord()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    files.Execute(engineSql(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END;",
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused by a "
        "rule'; END$$;"
        "CREATE TRIGGER refuse BEFORE UPDATE ON \"Main\" FOR EACH ROW EXECUTE FUNCTION refuse();"));
    Catalogue c(files);
    c.table.Edit();
    c.field("Год")->SetAsString(QStringLiteral("2004"));
    QCOMPARE(FailureOf([&] { c.table.Insert(); }), QStringLiteral("refused by a rule"));
    QCOMPARE(c.table.State(), dsEdit);
    QCOMPARE(c.table.RowCount(), 3);
    QCOMPARE(c.field("Год")->AsString(), QStringLiteral("2004"));
}

void CatalogueTableTest::deleteWhileInsertingDiscardsNewRecord()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Next();
    c.table.Insert();
    c.field("Автор")->SetAsString(QStringLiteral("Новый"));
    c.table.Delete();
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RowCount(), 3);
    QCOMPARE(c.author(), QStringLiteral("Пушкин А. С."));
    QCOMPARE(files.Rows().size(), size_t(3));
}

void CatalogueTableTest::deleteRemovesFromFileAndMovesToNext()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    c.field("Автор")->SetAsString(QStringLiteral("не сохранится"));
    c.table.Delete();
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RecordCount(), 2);
    QCOMPARE(c.author(), QStringLiteral("Пушкин А. С."));
    QCOMPARE(files.Rows().size(), size_t(2));
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Пушкин А. С."));
}

void CatalogueTableTest::deleteLastRecordMakesPreviousCurrent()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Last();
    c.table.Delete();
    QCOMPARE(c.table.RecNo(), 1);
    QCOMPARE(c.author(), QStringLiteral("Пушкин А. С."));
    c.table.Delete();
    c.table.Delete();
    QCOMPARE(c.table.RecordCount(), 0);
    QCOMPARE(c.table.RecNo(), -1);
    QVERIFY(c.table.Eof());
    QVERIFY(files.Rows().empty());
}

void CatalogueTableTest::closedTableRefuses_data()
{
    QTest::addColumn<int>("operation");
    const char *names[] = {"Edit", "Insert", "Delete", "First", "Next", "RecordCount", "AsString"};
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << i;
}

void CatalogueTableTest::closedTableRefuses()
{
    QFETCH(int, operation);
    TestCatalogue files; // no db.mdb: the table stays closed
    Catalogue c(files, false);
    QVERIFY(FailureOf([&] { c.table.Open(); }).contains("unable to open database file"));
    const std::function<void()> operations[] = {[&] { c.table.Edit(); },   [&] { c.table.Insert(); },
                                                [&] { c.table.Delete(); }, [&] { c.table.First(); },
                                                [&] { c.table.Next(); },   [&] { c.table.RecordCount(); },
                                                [&] { c.author(); }};
    QCOMPARE(FailureOf(operations[operation]), kClosed);
    QCOMPARE(c.table.State(), dsInactive);
}

void CatalogueTableTest::postWhileBrowsingRefused()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    QCOMPARE(FailureOf([&] { c.table.Post(); }),
             QStringLiteral("ADOTable1: Dataset not in edit or insert mode"));
    QCOMPARE(FailureOf([&] { c.field("Автор")->SetAsString("x"); }),
             QStringLiteral("ADOTable1: Dataset not in edit or insert mode"));
}

void CatalogueTableTest::writingCutsToSize()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    c.field("Год")->SetAsString(QStringLiteral("1998 г."));
    QCOMPARE(c.field("Год")->AsString(), QStringLiteral("1998 "));
    c.table.Post();
    QCOMPARE(files.Rows()[0][5], QStringLiteral("1998 "));
}

void CatalogueTableTest::storedLongValueShownWhole()
{
    TestCatalogue files;
    files.Create();
    // A wider column written by another program: the value is longer than the field's size.
    files.Execute(engineSql(
        "CREATE TABLE M2 (Key INTEGER PRIMARY KEY AUTOINCREMENT, \"УДК\" VARCHAR(20), \"ББК\" VARCHAR(20), "
        "\"Автор\" VARCHAR(30), \"Название\" VARCHAR(50), \"Издательство\" VARCHAR(20), "
        "\"Год\" VARCHAR(255), \"Объем\" VARCHAR(6), \"ISBN\" VARCHAR(20));"
        "DROP TABLE Main; ALTER TABLE M2 RENAME TO Main;"
        "INSERT INTO Main (\"Год\") VALUES ('около 1850 года');",
        "ALTER TABLE \"Main\" DROP CONSTRAINT \"Main_Год_check\", ALTER \"Год\" TYPE varchar(255);"
        "INSERT INTO \"Main\" (\"Год\") VALUES ('около 1850 года');"));
    Catalogue c(files);
    QCOMPARE(c.field("Год")->AsString(), QStringLiteral("около 1850 года"));
    c.table.Edit();
    c.field("Год")->SetAsString(c.field("Год")->AsString());
    QCOMPARE(c.field("Год")->AsString(), QStringLiteral("около"));
}

void CatalogueTableTest::keyIsReadOnly()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    QCOMPARE(FailureOf([&] { c.fields.key->SetAsString("99"); }),
             QStringLiteral("ADOTable1: Field 'Key' cannot be modified"));
}

void CatalogueTableTest::anotherProgramsChangeIsNotOverwritten_data()
{
    QTest::addColumn<QString>("otherProgram");
    QTest::addColumn<bool>("deleting");
    QTest::newRow("changed, then store") << "UPDATE \"Main\" SET \"Автор\"='Другой' WHERE \"Key\"=1" << false;
    QTest::newRow("deleted, then store") << "DELETE FROM \"Main\" WHERE \"Key\"=1" << false;
    QTest::newRow("changed, then delete") << "UPDATE \"Main\" SET \"Год\"='1900' WHERE \"Key\"=1" << true;
    QTest::newRow("deleted, then delete") << "DELETE FROM \"Main\" WHERE \"Key\"=1" << true;
}

void CatalogueTableTest::anotherProgramsChangeIsNotOverwritten()
{
    QFETCH(QString, otherProgram);
    QFETCH(bool, deleting);
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    c.field("Автор")->SetAsString(QStringLiteral("Мой автор"));
    files.Execute(otherProgram);
    const std::vector<BookRow> before = files.Rows();
    const QString refusal = FailureOf([&] { deleting ? c.table.Delete() : c.table.Post(); });
    // On a server the program words it in Russian, saying what became of the record.
    const char *told = kOnServer ? "Запись изменена или удалена на другом рабочем месте"
                                 : "changed or deleted by another program";
    QVERIFY2(refusal.contains(QString::fromUtf8(told)), qPrintable(refusal));
    QCOMPARE(files.Rows(), before);
    QCOMPARE(c.table.State(), dsEdit);
    QCOMPARE(c.author(), QStringLiteral("Мой автор"));
}

void CatalogueTableTest::lockedDatabaseRefusesAfterTimeout()
{
    if (kOnServer)
        QSKIP("a file's lock; the server's lock timeout is tested in tst_servercatalogue");
    TestCatalogue files;
    files.Create(kThreeBooks);
    // The connection is opened again with the short timeout before the table opens over it:
    // closing it under an open table would leave the table with a handle that is gone.
    Catalogue c(files, false);
    c.connection.BusyTimeoutMs = 50;
    c.connection.Close();
    c.connection.Open();
    c.table.Open();
    c.table.Edit();
    c.field("Автор")->SetAsString(QStringLiteral("Мой автор"));

    TADOConnection other;
    other.ConnectionString = QString::fromLatin1(kCatalogueConnectionString);
    other.Open();
    sqlite3_exec(other.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    QCOMPARE(FailureOf([&] { c.table.Post(); }), QStringLiteral("database is locked"));
    QCOMPARE(c.table.State(), dsEdit);
    QCOMPARE(c.author(), QStringLiteral("Мой автор"));
    sqlite3_exec(other.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    c.table.Post();
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Мой автор"));
}

void CatalogueTableTest::openingFailures_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure");
    const QString rebuild = QStringLiteral("CREATE TABLE M2 (%1); INSERT INTO M2 (\"Автор\") VALUES ('x'); "
                                           "DROP TABLE Main; ALTER TABLE M2 RENAME TO Main;");
    const QString books =
        QStringLiteral("\"УДК\" VARCHAR(20), \"ББК\" VARCHAR(20), \"Автор\" VARCHAR(30), "
                       "\"Название\" VARCHAR(50), \"Издательство\" VARCHAR(20), \"Год\" VARCHAR(5), "
                       "\"Объем\" VARCHAR(6)");
    const QString alter = QStringLiteral("ALTER TABLE \"Main\" %1");
    QTest::newRow("no table Main") << engineSql("DROP TABLE Main", "DROP TABLE \"Main\"")
                                   << (kOnServer ? "relation \"Main\" does not exist"
                                                 : "no such table: Main");
    QTest::newRow("no column ISBN") << engineSql(rebuild.arg("Key INTEGER PRIMARY KEY, " + books),
                                                 alter.arg("DROP COLUMN \"ISBN\""))
                                    << "ADOTable1: Field 'ISBN' not found";
    QTest::newRow("Key as text")
        << engineSql(rebuild.arg("Key VARCHAR(10), " + books + ", ISBN VARCHAR(20)"),
                     alter.arg("ALTER \"Key\" DROP IDENTITY; ") + alter.arg("ALTER \"Key\" TYPE varchar(10)"))
        << "ADOTable1: Type mismatch for field 'Key', expecting: AutoInc actual: WideString";
    QTest::newRow("Key of 64 bits")
        << engineSql(rebuild.arg("Key BIGINT PRIMARY KEY, " + books + ", ISBN VARCHAR(20)"),
                     alter.arg("ALTER \"Key\" TYPE bigint"))
        << "ADOTable1: Type mismatch for field 'Key', expecting: AutoInc actual: LargeInt";
    QTest::newRow("book column as long text")
        << engineSql(rebuild.arg("Key INTEGER PRIMARY KEY, " + books + ", ISBN TEXT"),
                     alter.arg("ALTER \"ISBN\" TYPE text"))
        << "ADOTable1: Type mismatch for field 'ISBN', expecting: WideString actual: WideMemo";
    QTest::newRow("book column as number")
        << engineSql(rebuild.arg("Key INTEGER PRIMARY KEY, " + books + ", ISBN REAL"),
                     alter.arg("ALTER \"ISBN\" TYPE real USING NULL"))
        << "ADOTable1: Type mismatch for field 'ISBN', expecting: WideString actual: Float";
    QTest::newRow("narrower book column opens")
        << engineSql(rebuild.arg("Key INTEGER PRIMARY KEY, " + books + ", ISBN CHAR(10)"),
                     alter.arg("ALTER \"ISBN\" TYPE char(10) USING left(\"ISBN\", 10)"))
        << "";
}

void CatalogueTableTest::openingFailures()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create(kThreeBooks);
    files.Execute(change);
    Catalogue c(files, false);
    if (failure.isEmpty()) {
        c.table.Open();
        QCOMPARE(c.table.State(), dsBrowse);
        return;
    }
    QCOMPARE(FailureOf([&] { c.table.Open(); }), failure);
    QCOMPARE(c.table.State(), dsInactive);
}

// The records read on a thread while the caller goes on: the table stays closed until they are
// there, and whatever ends the opening leaves the table as Open() and Close() would.
void CatalogueTableTest::openingInTwoSteps_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("finished") << "finish";
    QTest::newRow("closed while reading, then opened") << "close";
    QTest::newRow("opened while reading") << "open";
    if (!kOnServer)
        QTest::newRow("the reading fails") << "damaged";
}

void CatalogueTableTest::openingInTwoSteps()
{
    QFETCH(QString, ending);
    TestCatalogue files;
    std::vector<BookRow> books;
    for (int i = 0; i < 2000; ++i)
        books.push_back(kThreeBooks[size_t(i % 3)]);
    books[1000][3] = "Середина каталога";
    files.Create(books);
    if (ending == "damaged") {
        // The page that holds a record in the middle gets a page type no page has: the schema
        // reads well, the records do not.
        QByteArray bytes = FileBytes(files.DatabasePath());
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        const qsizetype middle = bytes.indexOf(QByteArray("Середина каталога"));
        QVERIFY(middle > pageSize);
        bytes[middle / pageSize * pageSize] = char(0x55);
        QFile file(files.DatabasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Catalogue c(files, false);
    QSignalSpy resets(&c.table, &TADOTable::ViewReset);
    c.table.BeginOpen();
    QCOMPARE(c.table.State(), dsInactive);
    QCOMPARE(FailureOf([&] { c.table.First(); }), kClosed);
    if (ending == "damaged") {
        QVERIFY(FailureOf([&] { c.table.FinishOpen(); }).contains("malformed"));
        QCOMPARE(c.table.State(), dsInactive);
        QCOMPARE(resets.count(), 1);
        return;
    }
    if (ending == "close") {
        c.table.Close();
        QCOMPARE(c.table.State(), dsInactive);
        c.table.FinishOpen(); // nothing left to finish
        QCOMPARE(c.table.State(), dsInactive);
    }
    if (ending == "finish")
        c.table.FinishOpen();
    else
        c.table.Open();
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RecordCount(), 2000);
    QCOMPARE(c.table.RecNo(), 0);
    QCOMPARE(c.author(), QStringLiteral("Толстой Л. Н."));
    QCOMPARE(c.authors().last(), QStringLiteral("Пушкин А. С."));
    QCOMPARE(resets.count(), 1);
}

void CatalogueTableTest::foreignFileLeftUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");
    const QByteArray jet = AccessFileBytes(2048);
    const QByteArray random = NoiseBytes(4096);
    TestCatalogue sqlite;
    sqlite.Create(kThreeBooks);
    const QByteArray truncated = FileBytes(sqlite.DatabasePath()).left(1500);
    QTest::newRow("empty") << QByteArray() << "is empty";
    QTest::newRow("Access file") << jet << "Microsoft Access (Jet) database";
    QTest::newRow("random bytes") << random << "file is not a database";
    QTest::newRow("truncated") << truncated << "malformed";
}

void CatalogueTableTest::foreignFileLeftUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    TestCatalogue files;
    QFile file(files.DatabasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    Catalogue c(files, false);
    const QString refusal = FailureOf([&] { c.table.Open(); });
    QVERIFY2(refusal.contains(failure), qPrintable(refusal));
    QCOMPARE(c.table.State(), dsInactive);
    QCOMPARE(FileBytes(files.DatabasePath()), content);
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files), QStringList{"db.mdb"});
}

// Root may write any file, so the read-only case runs in a child that has given up root.
void CatalogueTableTest::readOnlyFileOpensButRefusesChanges()
{
    if (kOnServer)
        QSKIP("a file's permissions; the server's reader role is tested in tst_servercatalogue");
    TestCatalogue files;
    files.Create(kThreeBooks);
    QFile::setPermissions(files.DatabasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(files.Directory(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup |
                                                 QFile::WriteOwner);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(10);
        Catalogue c(files);
        int code = 0;
        if (c.table.State() != dsBrowse || c.table.RecordCount() != 3)
            code = 11;
        else if (FailureOf([&] { c.table.Edit(); }) != "ADOTable1: Cannot modify a read-only dataset")
            code = 12;
        else if (FailureOf([&] { c.table.Insert(); }) != "ADOTable1: Cannot modify a read-only dataset")
            code = 13;
        else if (c.table.State() != dsBrowse)
            code = 14;
        else if (FailureOf([&] { c.table.Delete(); }) != "ADOTable1: Cannot modify a read-only dataset" ||
                 c.table.RecordCount() != 3)
            code = 15;
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile::setPermissions(files.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

void CatalogueTableTest::orderByColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("authors");
    QTest::newRow("Автор") << "Автор" << QStringList{"Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н."};
    QTest::newRow("Год as text") << "Год" << QStringList{"Пушкин А. С.", "Толстой Л. Н.", "Ключевский В. О."};
    QTest::newRow("Объем as text, empty first")
        << "Объем" << QStringList{"Ключевский В. О.", "Толстой Л. Н.", "Пушкин А. С."};
    QTest::newRow("equal values keep the file's order")
        << "УДК" << QStringList{"Толстой Л. Н.", "Пушкин А. С.", "Ключевский В. О."};
}

void CatalogueTableTest::orderByColumn()
{
    QFETCH(QString, column);
    QFETCH(QStringList, authors);
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.SetIndexFieldNames(column);
    QCOMPARE(c.authors(), authors);
    QCOMPARE(c.table.IndexFieldNames(), column);
}

// Titles of a series share more than the characters a sort prefix holds.
void CatalogueTableTest::orderOfTextsSharingLongBeginnings()
{
    const QString series = QStringLiteral("Искусство программирования ЭВМ. Том ");
    const QStringList titles = {series + "2",
                                series + "10",
                                "искусство программирования эвм. том 1",
                                series + "1. Алгоритмы",
                                series + "1",
                                QString(series).replace("ЭВМ", "ЭВМ!") + "1",
                                series.left(20)};
    std::vector<BookRow> rows;
    for (const QString &title : titles)
        rows.push_back({"", "", QStringLiteral("Кнут Д."), title, "", "", "", ""});
    TestCatalogue files;
    files.Create(rows);
    Catalogue c(files);
    c.table.SetIndexFieldNames(QStringLiteral("Название"));
    QStringList ordered;
    for (int row = 0; row < c.table.RowCount(); ++row)
        ordered.append(c.table.DisplayText(row, 4));
    QCOMPARE(ordered, (QStringList{series.left(20), QString(series).replace("ЭВМ", "ЭВМ!") + "1",
                                   "искусство программирования эвм. том 1", series + "1",
                                   series + "1. Алгоритмы", series + "10", series + "2"}));
}

void CatalogueTableTest::orderKeepsCurrentRecordAndEndsEdit()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    c.field("Автор")->SetAsString(QStringLiteral("Абрамов Ф. А."));
    c.table.SetIndexFieldNames(QStringLiteral("Автор"));
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Абрамов Ф. А."));
    QCOMPARE(c.table.RecNo(), 0);
    QCOMPARE(c.author(), QStringLiteral("Абрамов Ф. А."));

    c.table.Last();
    c.table.Insert(); // unchanged new record: dropped, then ordered
    c.table.SetIndexFieldNames(QStringLiteral("Год"));
    QCOMPARE(c.table.RowCount(), 3);
    QCOMPARE(c.author(), QStringLiteral("Пушкин А. С."));
    QCOMPARE(c.table.RecNo(), 0);
}

void CatalogueTableTest::orderKeepsFilter()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.SetFilter(QStringLiteral("УДК='821.161.1'"));
    c.table.SetFiltered(true);
    c.table.SetIndexFieldNames(QStringLiteral("Автор"));
    QCOMPARE(c.authors(), (QStringList{"Пушкин А. С.", "Толстой Л. Н."}));
    c.table.SetFiltered(false);
    QCOMPARE(c.authors(), (QStringList{"Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н."}));
}

void CatalogueTableTest::orderHoldsAfterFilterChanges_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("added");           // a new record, else the first record edited
    QTest::addColumn<QString>("filterBefore"); // in force while the record is stored; empty: off
    QTest::addColumn<QString>("filterAfter");  // the search that follows; empty: Show all
    QTest::addColumn<bool>("deletedAfter");    // the stored record deleted before the search
    QTest::addColumn<QStringList>("authors");
    const QString all = QStringLiteral("Год<>'0'");
    const QStringList edited{"Пушкин А. С.", "Толстой Л. Н.", "Яковлев А. С."};
    const QStringList added{"Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н.", "Шолохов М. А."};
    QTest::newRow("edited, then Show all") << "Автор" << false << all << "" << false << edited;
    QTest::newRow("edited, then Search") << "Автор" << false << "" << all << false << edited;
    QTest::newRow("edited, then another search") << "Автор" << false << all << "Год<>'1'" << false << edited;
    QTest::newRow("added, then Show all") << "Автор" << true << all << "" << false << added;
    QTest::newRow("added, then Search") << "Автор" << true << "" << all << false << added;
    QTest::newRow("added without an order goes last")
        << "" << true << "" << all << false
        << QStringList{"Толстой Л. Н.", "Пушкин А. С.", "Ключевский В. О.", "Шолохов М. А."};
    QTest::newRow("added and deleted, then Show all")
        << "Автор" << true << all << "" << true
        << QStringList{"Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н."};
}

// A stored record keeps the place it was stored at only until the filter next changes; then the
// view is in the order in force again, that record included.
void CatalogueTableTest::orderHoldsAfterFilterChanges()
{
    QFETCH(QString, order);
    QFETCH(bool, added);
    QFETCH(QString, filterBefore);
    QFETCH(QString, filterAfter);
    QFETCH(bool, deletedAfter);
    QFETCH(QStringList, authors);
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.SetIndexFieldNames(order);
    if (!filterBefore.isEmpty()) {
        c.table.SetFilter(filterBefore);
        c.table.SetFiltered(true);
    }
    c.table.First();
    if (added) {
        c.table.Insert();
        c.field("Автор")->SetAsString(QStringLiteral("Шолохов М. А."));
        c.field("Год")->SetAsString(QStringLiteral("1957"));
    } else {
        c.table.Edit();
        c.field("Автор")->SetAsString(QStringLiteral("Яковлев А. С."));
    }
    c.table.Post();
    QCOMPARE(c.table.RecNo(), 0); // stored where it was typed
    if (deletedAfter)
        c.table.Delete();

    if (filterAfter.isEmpty()) {
        c.table.SetFiltered(false);
    } else {
        c.table.SetFilter(filterAfter);
        c.table.SetFiltered(true);
    }
    QCOMPARE(c.authors(), authors);
    QCOMPARE(c.table.RecNo(), 0);
}

// Texts stored in decomposed form or with no-break spaces, as other programs write them, are
// found by the text typed plainly and sort beside it; what the file holds is left as it was.
void CatalogueTableTest::normalFormsFoundAndOrderedTogether()
{
    const QString decomposed = QString::fromUtf16(u"Фе\u0308доров Н. Ф.");
    const QString noBreak = QString::fromUtf16(u"Толстои\u0306\u00A0Л. Н.");
    TestCatalogue files;
    files.Create({{"1", "", decomposed, "", "", "", "", ""},
                  {"2", "", QStringLiteral("Федоров Н. Ф."), "", "", "", "", ""},
                  {"3", "", QStringLiteral("Толстой А. Н."), "", "", "", "", ""},
                  {"4", "", QStringLiteral("Фомин"), "", "", "", "", ""},
                  {"5", "", noBreak, "", "", "", "", ""}});
    Catalogue c(files);
    c.table.SetIndexFieldNames(QStringLiteral("Автор"));
    QCOMPARE(c.authors(), (QStringList{"Толстой А. Н.", noBreak, decomposed, "Федоров Н. Ф.", "Фомин"}));
    c.table.SetFilter(QStringLiteral("Автор='Фёдоров Н. Ф.'"));
    c.table.SetFiltered(true);
    QCOMPARE(c.authors(), (QStringList{decomposed, "Федоров Н. Ф."}));
    c.table.SetFilter(QStringLiteral("Автор='Толстой Л. Н.'"));
    QCOMPARE(c.authors(), QStringList{noBreak});

    c.table.Edit();
    c.field("Название")->SetAsString(QString::fromUtf16(u"Война\u00A0и мир"));
    c.table.Post();
    QCOMPARE(files.Rows()[4][2], noBreak);
    QCOMPARE(files.Rows()[4][3], QString::fromUtf16(u"Война\u00A0и мир"));
}

void CatalogueTableTest::orderAndFilterWhileClosedAreOnlyStored()
{
    TestCatalogue files;
    Catalogue c(files, false);
    c.table.SetIndexFieldNames(QStringLiteral("Автор"));
    c.table.SetFilter(QStringLiteral("this is not parsed while closed"));
    c.table.SetFiltered(true);
    QCOMPARE(c.table.IndexFieldNames(), QStringLiteral("Автор"));
    QVERIFY(c.table.Filtered());
    QCOMPARE(c.table.RowCount(), 0);
}

void CatalogueTableTest::filterNarrowsAndShowAllWidens()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Last();
    c.table.SetFilter(QStringLiteral("Автор='пушкин а. с.'"));
    QCOMPARE(c.table.RecordCount(), 3); // stored only while filtering is off
    c.table.SetFiltered(true);
    QCOMPARE(c.table.RecordCount(), 1);
    QCOMPARE(c.author(), QStringLiteral("Пушкин А. С."));
    c.table.SetFilter(QStringLiteral("Автор='Нет такого'"));
    QCOMPARE(c.table.RecordCount(), 0);
    QVERIFY(c.table.Eof());
    c.table.SetFiltered(false);
    QCOMPARE(c.table.RecordCount(), 3);
    QCOMPARE(c.table.RecNo(), 0);
    QCOMPARE(c.table.Filter(), QStringLiteral("Автор='Нет такого'"));
}

void CatalogueTableTest::filterChangesEndPendingEdit()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.Edit();
    c.field("Год")->SetAsString(QStringLiteral("2005"));
    c.table.SetFilter(QStringLiteral("Год='2005'"));
    QCOMPARE(c.table.State(), dsEdit); // filtering is off: only stored
    c.table.SetFiltered(true);
    QCOMPARE(c.table.State(), dsBrowse);
    QCOMPARE(c.table.RecordCount(), 1);
    QCOMPARE(files.Rows()[0][5], QStringLiteral("2005"));
}

void CatalogueTableTest::refusedFilterKeepsView()
{
    TestCatalogue files;
    files.Create(kThreeBooks);
    Catalogue c(files);
    c.table.SetFilter(QStringLiteral("УДК='821.161.1'"));
    c.table.SetFiltered(true);
    c.table.Next();
    QVERIFY(FailureOf([&] { c.table.SetFilter(QStringLiteral("Автор='О'Генри'")); }).contains("not valid"));
    QCOMPARE(c.table.Filter(), QStringLiteral("УДК='821.161.1'"));
    QCOMPARE(c.table.RecordCount(), 2);
    QCOMPARE(c.table.RecNo(), 1);
}

QTEST_GUILESS_MAIN(CatalogueTableTest)
#include "tst_cataloguetable.moc"
