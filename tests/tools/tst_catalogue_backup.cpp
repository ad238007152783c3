// The tool's backup and restore, run as a librarian runs them and against real writers in other
// processes: a backup taken while records are being stored, damaged files that must never count
// or be put in place, keeping the newest backups, and a restore that waits for the program to
// let go of the catalogue.

#include "tests/support/TestCatalogue.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <sqlite3.h>

namespace {

ToolRun runTool(const QStringList &arguments)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments);
}

// The titles in Main, in rowid order, read with SQLite directly; "<unreadable>" when the file
// cannot be read.
QStringList titlesIn(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *select = nullptr;
    QStringList titles;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT \"Название\" FROM Main ORDER BY rowid", -1, &select, nullptr) ==
            SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            titles.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0))));
        if (rc != SQLITE_DONE)
            titles = QStringList{QStringLiteral("<unreadable>")};
    } else {
        titles.append(QStringLiteral("<unreadable>"));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return titles;
}

std::vector<BookRow> numberedBooks(int count)
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({"821", "84", QStringLiteral("Автор %1").arg(i), QStringLiteral("Книга %1").arg(i), "",
                        "", "", ""});
    return rows;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Overwrites a page in the middle of a catalogue of several pages: the header still reads, the
// integrity check does not pass.
void damageAPage(const QString &path)
{
    QByteArray bytes = FileBytes(path);
    const int pageSize = 4096;
    if (bytes.size() < 4 * pageSize)
        qFatal("the catalogue is too small to damage one page of it");
    bytes.replace(2 * pageSize, pageSize, NoiseBytes(pageSize));
    writeFile(path, bytes);
}

// A sound SQLite file in place of `path` whose only table is not the catalogue's.
void writeDatabaseWithoutMain(const QString &path)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "CREATE TABLE Other(a); INSERT INTO Other VALUES (1)", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        qFatal("cannot write %s", qPrintable(path));
    sqlite3_close(db);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A program holding the catalogue (tests/tools/hold_catalogue) until it is told to let go.
class Holder {
public:
    Holder(const QString &mode, const QString &path)
    {
        process_.start(QStringLiteral(HOLDER_PATH), {mode, path});
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        if (process_.readLine() != "ready\n")
            qFatal("the holder did not start: %s", process_.readAllStandardError().constData());
    }
    ~Holder()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
};

} // namespace

class CatalogueBackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupWhileAnotherProcessStores();
    void backupNamesNeverOverwrite();
    void keepRemovesOnlyOlderBackupsOfThisCatalogue();
    void damagedCatalogueNeverPushesOutTheSoundBackup();
    void restorePutsTheBackupInPlaceAndKeepsTheCurrentFile();
    void restoreRefusesADamagedBackup_data();
    void restoreRefusesADamagedBackup();
    void restoreRefusedWhileAnotherProgramHoldsTheCatalogue_data();
    void restoreRefusedWhileAnotherProgramHoldsTheCatalogue();
    void wrongKeepIsAUsageError();
};

void CatalogueBackupTest::backupWhileAnotherProcessStores()
{
    TestCatalogue files;
    files.Create(numberedBooks(200));
    QProcess writer;
    writer.start(QStringLiteral(STORE_LOOP_PATH), {files.Directory(), QStringLiteral("1000000")});
    // The last store the writer reported before the backup began.
    int storedBefore = 0;
    const QRegularExpression stored(QStringLiteral("^stored (\\d+)$"));
    while (storedBefore < 50 && writer.waitForReadyRead(30000))
        while (writer.canReadLine())
            storedBefore = stored.match(QString::fromLatin1(writer.readLine()).trimmed()).captured(1).toInt();
    QVERIFY2(storedBefore >= 50, writer.readAllStandardError().constData());
    const ToolRun backup = runTool({QStringLiteral("backup"), files.DatabasePath()});
    // The writer goes on storing after the backup: it was never shut out for good.
    int storedAfter = storedBefore;
    while (storedAfter < storedBefore + 20 && writer.waitForReadyRead(30000))
        while (writer.canReadLine())
            storedAfter = stored.match(QString::fromLatin1(writer.readLine()).trimmed()).captured(1).toInt();
    writer.kill();
    writer.waitForFinished();
    QCOMPARE(backup.code, 0);
    QVERIFY(storedAfter >= storedBefore + 20);

    const QStringList made = filesIn(files.Directory() + QStringLiteral("/backups"));
    QCOMPARE(made.size(), 1);
    const QString copy = files.Directory() + QStringLiteral("/backups/") + made[0];
    QCOMPARE(backup.out, QStringLiteral("Backed up %1 to %2\n").arg(files.DatabasePath(), copy));
    const ToolRun check = runTool({QStringLiteral("check"), copy});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    const QStringList titles = titlesIn(copy);
    for (int i = 1; i <= 200; ++i)
        QVERIFY(titles.contains(QStringLiteral("Книга %1").arg(i)));
    for (int i = 1; i <= storedBefore; ++i)
        QVERIFY2(titles.contains(QStringLiteral("Книга номер %1").arg(i)), qPrintable(QString::number(i)));
}

void CatalogueBackupTest::backupNamesNeverOverwrite()
{
    TestCatalogue files;
    files.Create(numberedBooks(3));
    const QString folder = files.Directory() + QStringLiteral("/копии");
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        const ToolRun run = runTool({QStringLiteral("backup"), files.DatabasePath(), folder});
        QCOMPARE(run.code, 0);
        made.append(run.out.section(QStringLiteral(" to "), 1).trimmed());
    }
    made.removeDuplicates();
    QCOMPARE(made.size(), 3);
    const QRegularExpression name(
        QStringLiteral("/db-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(_\\d+)?\\.mdb$"));
    for (const QString &path : made) {
        QVERIFY2(name.match(path).hasMatch(), qPrintable(path));
        QCOMPARE(titlesIn(path), titlesIn(files.DatabasePath()));
    }
    QCOMPARE(filesIn(folder).size(), 3); // no partial copy left behind
}

void CatalogueBackupTest::keepRemovesOnlyOlderBackupsOfThisCatalogue()
{
    TestCatalogue files;
    files.Create(numberedBooks(3));
    const QString folder = files.Directory() + QStringLiteral("/backups");
    QDir().mkpath(folder);
    const QStringList older = {"db-2020-01-01_09-00-00.mdb", "db-2020-01-01_09-00-00_2.mdb",
                               "db-2021-06-30_18-15-00.mdb"};
    for (const QString &name : older)
        QFile::copy(files.DatabasePath(), folder + u'/' + name);
    const QStringList foreign = {"db-2019-01-01_09-00-00-before-restore.mdb", "other-2019-01-01_09-00-00.mdb",
                                 "notes.txt"};
    for (const QString &name : foreign)
        writeFile(folder + u'/' + name, "not ours to remove");

    const ToolRun run = runTool(
        {QStringLiteral("backup"), files.DatabasePath(), QStringLiteral("--keep"), QStringLiteral("2")});
    QCOMPARE(run.code, 0);
    const QString fresh = run.out.section(u'\n', 0, 0).section(QStringLiteral(" to "), 1);
    QCOMPARE(run.out.count(QStringLiteral("Removed the older backup")), 2);
    QStringList expected = foreign;
    expected << older[2] << QFileInfo(fresh).fileName();
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
}

void CatalogueBackupTest::damagedCatalogueNeverPushesOutTheSoundBackup()
{
    TestCatalogue files;
    files.Create(numberedBooks(400));
    QCOMPARE(runTool({QStringLiteral("backup"), files.DatabasePath()}).code, 0);
    const QString folder = files.Directory() + QStringLiteral("/backups");
    const QStringList sound = filesIn(folder);
    QCOMPARE(sound.size(), 1);
    const QByteArray soundBytes = FileBytes(folder + u'/' + sound[0]);

    damageAPage(files.DatabasePath());
    const ToolRun run = runTool({QStringLiteral("backup"), files.DatabasePath(), QStringLiteral("--keep=1")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no backup was made and none removed")), qPrintable(run.err));
    QCOMPARE(filesIn(folder), sound);
    QCOMPARE(FileBytes(folder + u'/' + sound[0]), soundBytes);
}

void CatalogueBackupTest::restorePutsTheBackupInPlaceAndKeepsTheCurrentFile()
{
    TestCatalogue files;
    files.Create(numberedBooks(5));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 2"));
    const QByteArray current = FileBytes(files.DatabasePath());

    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(titlesIn(files.DatabasePath()), titlesIn(backup));
    QCOMPARE(titlesIn(files.DatabasePath()).size(), 5);
    const QStringList kept = filesIn(files.Directory() + QStringLiteral("/backups"));
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept[0].endsWith(QStringLiteral("-before-restore.mdb")), qPrintable(kept[0]));
    QCOMPARE(FileBytes(files.Directory() + QStringLiteral("/backups/") + kept[0]), current);
    QVERIFY(run.out.contains(QStringLiteral("kept as ") + files.Directory() + QStringLiteral("/backups/") +
                             kept[0]));
    QCOMPARE(filesIn(files.Directory()), QStringList({"db.mdb", "saved.mdb"}));

    // A catalogue that was lost is simply put back.
    QVERIFY(QFile::remove(files.DatabasePath()));
    QCOMPARE(runTool({QStringLiteral("restore"), backup, files.DatabasePath()}).code, 0);
    QCOMPARE(titlesIn(files.DatabasePath()).size(), 5);
}

void CatalogueBackupTest::restoreRefusesADamagedBackup_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a page overwritten") << "page";
    QTest::newRow("cut in half") << "truncated";
    QTest::newRow("no database") << "noise";
    QTest::newRow("a database without the catalogue's table") << "no table";
}

void CatalogueBackupTest::restoreRefusesADamagedBackup()
{
    QFETCH(QString, damage);
    TestCatalogue files;
    files.Create(numberedBooks(400));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    if (damage == QLatin1String("page"))
        damageAPage(backup);
    else if (damage == QLatin1String("truncated"))
        writeFile(backup, FileBytes(backup).left(FileBytes(backup).size() / 2));
    else if (damage == QLatin1String("noise"))
        writeFile(backup, NoiseBytes(8192));
    else
        writeDatabaseWithoutMain(backup);
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 10"));
    const QByteArray current = FileBytes(files.DatabasePath());

    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("nothing was replaced")), qPrintable(run.err));
    QCOMPARE(FileBytes(files.DatabasePath()), current);
    QVERIFY(!QFileInfo::exists(files.Directory() + QStringLiteral("/backups")));
    QVERIFY(!filesIn(files.Directory()).join(u' ').contains(QStringLiteral("partial")));
}

void CatalogueBackupTest::restoreRefusedWhileAnotherProgramHoldsTheCatalogue_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("a write in progress") << "write";
    QTest::newRow("the table open, idle") << "open";
}

void CatalogueBackupTest::restoreRefusedWhileAnotherProgramHoldsTheCatalogue()
{
    QFETCH(QString, mode);
    TestCatalogue files;
    files.Create(numberedBooks(5));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 1"));
    {
        Holder holder(mode, files.DatabasePath());
        const QByteArray current = FileBytes(files.DatabasePath());
        const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("is open for writing in another program")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("nothing was replaced")), qPrintable(run.err));
        QCOMPARE(FileBytes(files.DatabasePath()), current);
        QVERIFY(!QFileInfo::exists(files.Directory() + QStringLiteral("/backups")));
    }
    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(titlesIn(files.DatabasePath()).size(), 5);
}

void CatalogueBackupTest::wrongKeepIsAUsageError()
{
    TestCatalogue files;
    files.Create();
    for (const char *keep : {"0", "-3", "many"}) {
        const ToolRun run =
            runTool({QStringLiteral("backup"), files.DatabasePath(), QStringLiteral("--keep"), keep});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--keep needs a whole number")), qPrintable(run.err));
    }
    QVERIFY(!QFileInfo::exists(files.Directory() + QStringLiteral("/backups")));
}

QTEST_GUILESS_MAIN(CatalogueBackupTest)
#include "tst_catalogue_backup.moc"
