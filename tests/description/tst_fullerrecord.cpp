// The fuller record beside Main, in a file and (built as tst_fullerrecord_server) on the
// PostgreSQL server of scripts/start-postgres.sh: stored at once and read back by another
// connection, a catalogue made before the table existed, the row following its record when the
// grid deletes it, refusals that store nothing, and the reader who may only read.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/description/FullerRecordStore.h"
#include "platform/data/TADOTable.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Худож. лит.", "1978", "352", ""},
    {"", "", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
};

FullerRecord onegin()
{
    FullerRecord r;
    r.otherTitle = QStringLiteral("роман в стихах");
    r.responsibility = QStringLiteral("А. С. Пушкин ; вступ. ст. Г. Макогоненко");
    r.edition = QStringLiteral("2-е изд.");
    r.places = QStringLiteral("Москва");
    r.series = QStringLiteral("Библиотека классики");
    r.seriesNumber = QStringLiteral("12");
    r.authorMark = QStringLiteral("П91");
    return r;
}

// Rows of Details as the database holds them, counted by a connection of the test's own.
int detailsRows(const TestCatalogue &files)
{
    if (files.OnServer()) {
        PgConnection admin(files.Server()->AdminUrl(), PgSessionLimits{});
        return admin.Execute(QStringLiteral("SELECT count(*) FROM \"Details\"")).Text(0, 0).toInt();
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(files.DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *count = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Details", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

} // namespace

class FullerRecordTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storedAtOnceAndReadByAnotherConnection();
    void storedComposedAndTrimmed();
    void emptyRecordRemovesTheRow();
    void catalogueWithoutTheTableReadsEmptyAndGetsItOnFirstStore();
    void olderTableIsWrittenInTheColumnsItHas();
    void deletingTheRecordInTheGridLeavesNoRow();
    void tooLongValueIsRefusedAndNothingStored();
    void recordDeletedMeanwhileIsRefused();
    void readerMayOnlyRead();
};

void FullerRecordTest::initTestCase()
{
#ifdef TEST_ON_SERVER
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(true);
#endif
}

void FullerRecordTest::storedAtOnceAndReadByAnotherConnection()
{
    TestCatalogue files;
    files.Create(kBooks);
    {
        CatalogueView view(files);
        FullerRecordStore(view.connection).Write(1, onegin());
    }
    CatalogueView other(files);
    QCOMPARE(FullerRecordStore(other.connection).Read(1), onegin());
    QVERIFY(FullerRecordStore(other.connection).Read(2).IsEmpty());
    // Main is as it was.
    QCOMPARE(files.Rows()[0][3], QStringLiteral("Евгений Онегин"));
    QCOMPARE(files.Rows().size(), size_t(2));
}

void FullerRecordTest::storedComposedAndTrimmed()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    FullerRecord typed;
    typed.places = QStringLiteral("  Орёл ").normalized(QString::NormalizationForm_D);
    QCOMPARE(typed.places.size(), 8);
    FullerRecordStore(view.connection).Write(2, typed);
    QCOMPARE(FullerRecordStore(view.connection).Read(2).places, QStringLiteral("Орёл"));
}

void FullerRecordTest::emptyRecordRemovesTheRow()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    FullerRecordStore store(view.connection);
    store.Write(1, onegin());
    store.Write(2, onegin());
    QCOMPARE(detailsRows(files), 2);
    store.Write(1, FullerRecord{});
    QCOMPARE(detailsRows(files), 1);
    QVERIFY(store.Read(1).IsEmpty());
}

void FullerRecordTest::catalogueWithoutTheTableReadsEmptyAndGetsItOnFirstStore()
{
    TestCatalogue files;
    files.Create(kBooks);
    if (files.OnServer()) {
        // The owner of the database stores first: a librarian may not create tables there.
        files.Server()->Execute(QStringLiteral("DROP TABLE \"Details\""));
        const QString admin = files.Server()->AdminUrl();
        files.WriteConfig(CatalogueConfigText(admin));
    } else {
        files.Execute(QStringLiteral("DROP TRIGGER Details_delete; DROP TABLE Details"));
    }
    CatalogueView view(files);
    FullerRecordStore store(view.connection);
    QVERIFY(store.Read(1).IsEmpty());
    store.Write(1, onegin());
    QCOMPARE(store.Read(1), onegin());
    // The new table follows deletions like one made with the catalogue.
    view.table.First();
    view.table.Delete();
    QCOMPARE(detailsRows(files), 0);
}

// A Details made before the whole values and the source: the librarian's store of a typed
// description works. A file gets the new columns; on a server, where only the table's owner
// may add them, the typed columns are stored and the others wait for server-upgrade.
void FullerRecordTest::olderTableIsWrittenInTheColumnsItHas()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.MakeOlderDetails();
    CatalogueView view(files);
    FullerRecordStore store(view.connection);
    QVERIFY(store.Read(1).IsEmpty());
    FullerRecord record = onegin();
    record.wholePublisher = QStringLiteral("Художественная литература");
    store.Write(1, record);
    FullerRecord expected = onegin();
    if (!files.OnServer())
        expected.wholePublisher = record.wholePublisher;
    QCOMPARE(store.Read(1), expected);
}

void FullerRecordTest::deletingTheRecordInTheGridLeavesNoRow()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    FullerRecordStore store(view.connection);
    store.Write(1, onegin());
    store.Write(2, onegin());
    view.table.First();
    view.table.Delete();
    QCOMPARE(detailsRows(files), 1);
    QVERIFY(store.Read(1).IsEmpty());
    QCOMPARE(store.Read(2), onegin());
}

void FullerRecordTest::tooLongValueIsRefusedAndNothingStored()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    FullerRecordStore store(view.connection);
    store.Write(1, onegin());
    FullerRecord tooLong = onegin();
    tooLong.places = QStringLiteral("Москва");
    tooLong.authorMark = QString(11, u'П');
    const QString refusal = FailureOf([&] { store.Write(1, tooLong); });
    QVERIFY2(refusal.contains(QLatin1String("CHECK constraint failed")) ||
                 refusal.contains(QLatin1String("value too long")),
             qPrintable(refusal));
    QCOMPARE(store.Read(1), onegin());
}

void FullerRecordTest::recordDeletedMeanwhileIsRefused()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    files.Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" = 2"));
    const QString refusal = FailureOf([&] { FullerRecordStore(view.connection).Write(2, onegin()); });
    QVERIFY2(refusal.contains(QStringLiteral("удалена другой программой")), qPrintable(refusal));
    QCOMPARE(detailsRows(files), 0);
}

void FullerRecordTest::readerMayOnlyRead()
{
    TestCatalogue files;
    files.Create(kBooks);
    if (!files.OnServer())
        QSKIP("the reader role is the server's");
    {
        CatalogueView librarian(files);
        FullerRecordStore(librarian.connection).Write(1, onegin());
    }
    files.WriteConfig(CatalogueConfigText(files.Server()->Url(QStringLiteral("reader"))));
    CatalogueView reader(files);
    FullerRecordStore store(reader.connection);
    QCOMPARE(store.Read(1), onegin());
    const QString refusal = FailureOf([&] { store.Write(1, FullerRecord{}); });
    QVERIFY2(refusal.contains(QLatin1String("permission denied")), qPrintable(refusal));
    QCOMPARE(store.Read(1), onegin());
}

QTEST_GUILESS_MAIN(FullerRecordTest)
#include "tst_fullerrecord.moc"
