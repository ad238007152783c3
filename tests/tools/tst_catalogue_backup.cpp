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
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Sets a file's modification time, as a wrong clock or a hand would.
void setWrittenTime(const QString &path, const QDateTime &when)
{
    struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

struct stat statOf(const QString &path)
{
    struct stat file {};
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return file;
}

// The backup a run of the tool reports ("Backed up X to PATH").
QString madeBackup(const ToolRun &run)
{
    return run.out.section(u'\n', 0, 0).section(QStringLiteral(" to "), 1);
}

// Runs a shell script with the tool's path as $1 in a mount namespace of its own, where it may
// mount a small file system that disappears with it; empty `out` when that cannot be done.
ToolRun runInOwnMounts(const QString &script)
{
    return RunProgram(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                       QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(TOOL_PATH)});
}

constexpr uid_t kNobody = 65534;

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
    void retentionGoesByWhatWasWritten_data();
    void retentionGoesByWhatWasWritten();
    void backupFolderOpenToOthersIsWarned();
    void backupsAndKeptCopiesAreOwnerOnly();
    void restoreRefusesWhatIsNotARegularFile_data();
    void restoreRefusesWhatIsNotARegularFile();
    void backupRefusesACatalogueThatIsNoRegularFile();
    void restoreKeepsOwnerGroupAndMode();
    void restoreWarnsWhenTheOwnerCannotBeKept();
    void restoreWritesTheTargetOfALink();
    void fullDiskNamesTheCopyBeingWritten_data();
    void fullDiskNamesTheCopyBeingWritten();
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
        // The program that holds it is named, as the librarian knows it.
        QVERIFY2(run.err.contains(QStringLiteral(" (hold_catalogue)")), qPrintable(run.err));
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

void CatalogueBackupTest::retentionGoesByWhatWasWritten_data()
{
    QTest::addColumn<QString>("stranger");
    QTest::addColumn<bool>("removed");
    // A name dated later than now never makes a file the newest: what counts is when it was
    // written, and a time after now counts as the oldest.
    QTest::newRow("dated in the future, written long ago") << "old" << true;
    QTest::newRow("dated and written in the future (a wrong clock)") << "future" << true;
    // What retention neither counts nor removes: not this user's files, not links.
    QTest::newRow("dated in the future, put there by another user") << "other user" << false;
    QTest::newRow("a link dated in the future") << "link" << false;
}

void CatalogueBackupTest::retentionGoesByWhatWasWritten()
{
    QFETCH(QString, stranger);
    QFETCH(bool, removed);
    if (stranger == QLatin1String("other user") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    TestCatalogue files;
    files.Create(numberedBooks(3));
    const QString folder = files.Directory() + QStringLiteral("/backups");
    QStringList real;
    for (int i = 0; i < 2; ++i) {
        const ToolRun run = runTool({QStringLiteral("backup"), files.DatabasePath()});
        QCOMPARE(run.code, 0);
        real.append(madeBackup(run));
    }
    const QString dropped = folder + QStringLiteral("/db-2099-01-01_00-00-00.mdb");
    if (stranger == QLatin1String("link")) {
        QVERIFY(QFile::link(real[0], dropped));
    } else {
        QVERIFY(QFile::copy(files.DatabasePath(), dropped));
        if (stranger == QLatin1String("old"))
            setWrittenTime(dropped, QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
        else if (stranger == QLatin1String("future"))
            setWrittenTime(dropped, QDateTime(QDate(2099, 1, 1), QTime(0, 0)));
        else
            QCOMPARE(::chown(QFile::encodeName(dropped).constData(), kNobody, kNobody), 0);
    }

    const ToolRun run = runTool({QStringLiteral("backup"), files.DatabasePath(), QStringLiteral("--keep=3")});
    QCOMPARE(run.code, 0);
    QStringList expected = {QFileInfo(real[0]).fileName(), QFileInfo(real[1]).fileName(),
                            QFileInfo(madeBackup(run)).fileName()};
    if (!removed)
        expected.append(QFileInfo(dropped).fileName());
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    QCOMPARE(run.out.count(QStringLiteral("Removed the older backup")), removed ? 1 : 0);
}

void CatalogueBackupTest::backupFolderOpenToOthersIsWarned()
{
    TestCatalogue files;
    files.Create(numberedBooks(3));
    const QString folder = files.Directory() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const ToolRun closed = runTool({QStringLiteral("backup"), files.DatabasePath()});
    QCOMPARE(closed.code, 0);
    QCOMPARE(closed.err, QString());

    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const ToolRun open = runTool({QStringLiteral("backup"), files.DatabasePath()});
    QCOMPARE(open.code, 0);
    QVERIFY2(open.err.contains(QStringLiteral("other users may write into the backup folder ") + folder),
             qPrintable(open.err));
    QVERIFY(open.err.contains(QStringLiteral("chmod go-w")));
    QCOMPARE(filesIn(folder).size(), 2); // the backup is made all the same
}

void CatalogueBackupTest::backupsAndKeptCopiesAreOwnerOnly()
{
    TestCatalogue files;
    files.Create(numberedBooks(5));
    QCOMPARE(::chmod(QFile::encodeName(files.DatabasePath()).constData(), 0644), 0);
    const ToolRun backup = runTool({QStringLiteral("backup"), files.DatabasePath()});
    QCOMPARE(backup.code, 0);
    QCOMPARE(statOf(madeBackup(backup)).st_mode & 07777, mode_t(0600));

    const ToolRun restore = runTool({QStringLiteral("restore"), madeBackup(backup), files.DatabasePath()});
    QVERIFY2(restore.code == 0, qPrintable(restore.err));
    const QString kept = restore.out.section(QStringLiteral("kept as "), 1).trimmed();
    QVERIFY2(kept.endsWith(QStringLiteral("-before-restore.mdb")), qPrintable(restore.out));
    QCOMPARE(statOf(kept).st_mode & 07777, mode_t(0600));
    QCOMPARE(statOf(files.DatabasePath()).st_mode & 07777, mode_t(0644)); // the catalogue's own mode stays
}

void CatalogueBackupTest::restoreRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("an endless device") << "device";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to nowhere") << "dangling";
}

void CatalogueBackupTest::restoreRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    TestCatalogue files;
    files.Create(numberedBooks(5));
    QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        backup = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(backup));
    else
        QVERIFY(QFile::link(files.Directory() + QStringLiteral("/gone.mdb"), backup));
    const QByteArray current = FileBytes(files.DatabasePath());

    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(backup + QStringLiteral(" is not a regular file: nothing was replaced")),
             qPrintable(run.err));
    QCOMPARE(FileBytes(files.DatabasePath()), current);
    QVERIFY(!QFileInfo::exists(files.Directory() + QStringLiteral("/backups")));
}

void CatalogueBackupTest::backupRefusesACatalogueThatIsNoRegularFile()
{
    TestCatalogue files;
    QCOMPARE(::mkfifo(QFile::encodeName(files.DatabasePath()).constData(), 0600), 0);
    const ToolRun run = runTool({QStringLiteral("backup"), files.DatabasePath()});
    QCOMPARE(run.code, 1);
    QVERIFY2(
        run.err.contains(files.DatabasePath() + QStringLiteral(" is not a regular file: no backup was made")),
        qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(files.Directory() + QStringLiteral("/backups")));
}

void CatalogueBackupTest::restoreKeepsOwnerGroupAndMode()
{
    if (::geteuid() != 0)
        QSKIP("giving the catalogue to another user needs root");
    TestCatalogue files;
    files.Create(numberedBooks(5));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 1"));
    QCOMPARE(::chown(QFile::encodeName(files.DatabasePath()).constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(QFile::encodeName(files.DatabasePath()).constData(), 0660), 0);

    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    const struct stat restored = statOf(files.DatabasePath());
    QCOMPARE(restored.st_uid, kNobody);
    QCOMPARE(restored.st_gid, gid_t(kNobody));
    QCOMPARE(restored.st_mode & 07777, mode_t(0660));
    QCOMPARE(titlesIn(files.DatabasePath()).size(), 5);
}

void CatalogueBackupTest::restoreWarnsWhenTheOwnerCannotBeKept()
{
    if (::geteuid() != 0)
        QSKIP("running the restore as another user needs root");
    TestCatalogue files;
    files.Create(numberedBooks(5));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 1"));
    // A catalogue of root's that everyone may write, in a folder everyone may write: another
    // user may replace it, but cannot give the new file to root.
    for (const QString &path : {files.Directory(), files.DatabasePath(), backup})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);

    const ToolRun run = RunProgram(QStringLiteral("setpriv"),
                                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups"), QStringLiteral(TOOL_PATH),
                                    QStringLiteral("restore"), backup, files.DatabasePath()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("warning: the restored %1 belongs to nobody:nogroup, not to "
                                             "root:root as the file it replaced did")
                                  .arg(files.DatabasePath())),
             qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("chown root:root ") + files.DatabasePath()));
    QCOMPARE(titlesIn(files.DatabasePath()).size(), 5);
    QCOMPARE(statOf(files.DatabasePath()).st_mode & 07777, mode_t(0777));
}

void CatalogueBackupTest::restoreWritesTheTargetOfALink()
{
    TestCatalogue files;
    files.Create(numberedBooks(5));
    const QString backup = files.Directory() + QStringLiteral("/saved.mdb");
    QVERIFY(QFile::copy(files.DatabasePath(), backup));
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key > 1"));
    // db.mdb is a link to the catalogue on a share.
    const QString share = files.Directory() + QStringLiteral("/share");
    QVERIFY(QDir().mkdir(share));
    const QString target = share + QStringLiteral("/catalogue.mdb");
    QVERIFY(QFile::rename(files.DatabasePath(), target));
    QVERIFY(QFile::link(QStringLiteral("share/catalogue.mdb"), files.DatabasePath()));
    const QByteArray current = FileBytes(target);

    const ToolRun run = runTool({QStringLiteral("restore"), backup, files.DatabasePath()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(files.DatabasePath()).isSymLink());
    QCOMPARE(QFile::symLinkTarget(files.DatabasePath()), target);
    QCOMPARE(titlesIn(target).size(), 5);
    QCOMPARE(filesIn(share), QStringList{"catalogue.mdb"});
    const QStringList kept = filesIn(files.Directory() + QStringLiteral("/backups"));
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept[0].startsWith(QStringLiteral("db-")), qPrintable(kept[0]));
    QCOMPARE(FileBytes(files.Directory() + QStringLiteral("/backups/") + kept[0]), current);
}

void CatalogueBackupTest::fullDiskNamesTheCopyBeingWritten_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("backup into a full disk") << "backup";
    QTest::newRow("restore onto a full disk") << "restore";
}

// The disk is a small file system of its own, mounted where only the tool run sees it.
void CatalogueBackupTest::fullDiskNamesTheCopyBeingWritten()
{
    QFETCH(QString, command);
    TestCatalogue files;
    files.Create(numberedBooks(3000));
    const QString disk = files.Directory() + QStringLiteral("/disk");
    QVERIFY(QDir().mkdir(disk));
    QString script =
        QStringLiteral("mount -t tmpfs -o size=192k tmpfs '%1' || { echo 'no mount'; exit 0; }\n").arg(disk);
    QString expected;
    if (command == QLatin1String("backup")) {
        script += QStringLiteral("\"$1\" backup '%1' '%2/backups'; echo \"code $?\"; ls -A '%2/backups'\n")
                      .arg(files.DatabasePath(), disk);
        expected = QStringLiteral(
                       "cannot write the backup of %1 into %2/backups: the disk holding %2/backups is full")
                       .arg(files.DatabasePath(), disk);
    } else {
        // A small catalogue on the disk (and its copy kept before the restore) fit, each about
        // 64 KB with the accounts' empty tables; the large backup does not.
        TestCatalogue small;
        small.Create(numberedBooks(3));
        script += QStringLiteral("cp '%1' '%2/db.mdb' && \"$1\" restore '%3' '%2/db.mdb'; echo \"code $?\"; "
                                 "cmp '%1' '%2/db.mdb' && echo unchanged; ls -A '%2'\n")
                      .arg(small.DatabasePath(), disk, files.DatabasePath());
        expected = QStringLiteral(
                       ", the copy of the backup that is to replace %1/db.mdb: the disk holding %1 is full")
                       .arg(disk);
        const ToolRun run = runInOwnMounts(script);
        if (run.out.contains(QStringLiteral("no mount")))
            QSKIP("a small file system cannot be mounted here (unshare --mount --map-root-user)");
        QVERIFY2(run.out.contains(QStringLiteral("code 1")), qPrintable(run.out + run.err));
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("; nothing was replaced")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("database or disk is full")), qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("unchanged")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QStringLiteral("partial")), qPrintable(run.out));
        return;
    }
    const ToolRun run = runInOwnMounts(script);
    if (run.out.contains(QStringLiteral("no mount")))
        QSKIP("a small file system cannot be mounted here (unshare --mount --map-root-user)");
    QVERIFY2(run.out.contains(QStringLiteral("code 1")), qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no backup was made and none removed")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("cannot read")), qPrintable(run.err));
    QCOMPARE(run.out.trimmed(), QStringLiteral("code 1")); // nothing left in the folder
}

QTEST_GUILESS_MAIN(CatalogueBackupTest)
#include "tst_catalogue_backup.moc"
