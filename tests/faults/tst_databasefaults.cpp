// Faults around the catalogue file, each against a real file: foreign or damaged files at
// start-up, a full disk while storing, and the program killed in the middle of storing. What the
// user was told to be stored is in the file, the file stays sound, and nothing is left half done.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Guard.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const std::vector<BookRow> kBooks = TwoBooks();

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Whether a user without any rights of its own can reach and run the file.
bool reachableByEveryone(const QString &path)
{
    for (QFileInfo info(path); !info.isRoot(); info = QFileInfo(info.absolutePath())) {
        const QFile::Permissions needed = info.isDir() ? QFile::ExeOther : QFile::ExeOther | QFile::ReadOther;
        if ((info.permissions() & needed) != needed)
            return false;
    }
    return true;
}

} // namespace

class DatabaseFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void badFileAtStartUp_data();
    void badFileAtStartUp();
    void directoryInPlaceOfTheFile();
    void fullDiskRefusesTheStoreAndKeepsTheFile();
    void killedWhileStoringKeepsEveryReportedStore();
    void readOnlyOrUnreadableFile_data();
    void readOnlyOrUnreadableFile();
    void startAsUser();

private:
    void start(const TestCatalogue &files)
    {
        Application->SetProgramDir(files.Directory());
        StartProgram(*Application);
        Form1->show();
    }
};

void DatabaseFaultsTest::cleanup()
{
    Application->DestroyForms();
}

void DatabaseFaultsTest::badFileAtStartUp_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told");
    const QByteArray jet = AccessFileBytes(4096);
    const QByteArray random = NoiseBytes(8192);
    TestCatalogue good;
    good.Create(kBooks);
    const QByteArray sqlite = FileBytes(good.DatabasePath());
    QTest::newRow("empty") << QByteArray() << "is empty";
    QTest::newRow("random bytes") << random << "not a database";
    QTest::newRow("truncated") << sqlite.left(sqlite.size() / 2) << "malformed";
    QTest::newRow("header only") << sqlite.left(100) << "malformed";
    QTest::newRow("Access file") << jet << "Microsoft Access";
}

void DatabaseFaultsTest::badFileAtStartUp()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    TestCatalogue files;
    writeFile(files.DatabasePath(), content);
    BoxRecorder boxes;
    start(files);
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    QVERIFY(!boxes.Boxes().empty());
    for (const QString &text : boxes.Texts())
        QVERIFY2(text.contains(told), qPrintable(text));
    QCOMPARE(FileBytes(files.DatabasePath()), content);
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files), QStringList{"db.mdb"});
}

void DatabaseFaultsTest::directoryInPlaceOfTheFile()
{
    TestCatalogue files;
    QVERIFY(QDir(files.Directory()).mkdir("db.mdb"));
    BoxRecorder boxes;
    start(files);
    QCOMPARE(boxes.Texts().size(), 2); // the connection's, then the table's second try
    QVERIFY2(boxes.Texts()[0].contains("is a directory"), qPrintable(boxes.Texts()[0]));
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
}

// Needs root to mount a small file system that the test can fill.
void DatabaseFaultsTest::fullDiskRefusesTheStoreAndKeepsTheFile()
{
    QTemporaryDir mountPoint;
    if (geteuid() != 0 ||
        mount("tomariy-full", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("Mounting a small file system needs root");
    struct Unmount {
        QString path;
        ~Unmount() { umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{mountPoint.path()};

    TestCatalogue source;
    source.Create(kBooks);
    const QString database = mountPoint.filePath("db.mdb");
    QVERIFY(QFile::copy(source.DatabasePath(), database));
    // Fill what is left of the disk.
    {
        QFile filler(mountPoint.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QByteArray before = FileBytes(database);

    BoxRecorder boxes;
    Application->SetProgramDir(mountPoint.path());
    StartProgram(*Application);
    TADOTable *table = Form1->ADOTable1;
    QCOMPARE(table->State(), dsBrowse);
    table->Append();
    table->FieldByName("Автор")->SetAsString(QString(30, u'Ж'));
    table->FieldByName("Название")->SetAsString(QString(50, u'Щ'));
    int refused = 0;
    // A page or two may still fit; keep adding until the disk refuses.
    for (int i = 0; i < 200 && refused == 0; ++i) {
        if (!RunGuarded([&] { table->Post(); })) {
            refused = i + 1;
            break;
        }
        table->Append();
        table->FieldByName("Автор")->SetAsString(QString(30, u'Ж'));
        table->FieldByName("Название")->SetAsString(QString(50, u'Щ'));
    }
    QVERIFY(refused > 0);
    QVERIFY2(boxes.Texts().last().contains("full"), qPrintable(boxes.Texts().last()));
    QCOMPARE(table->State(), dsInsert);
    QCOMPARE(table->FieldByName("Автор")->AsString(), QString(30, u'Ж'));
    Application->DestroyForms();

    QFile::remove(mountPoint.filePath("filler"));
    TestCatalogue check;
    QVERIFY(QFile::copy(database, check.DatabasePath()));
    QCOMPARE(check.IntegrityCheck(), QStringLiteral("ok"));
    QCOMPARE(check.Rows().size(), size_t(2 + refused - 1));
    if (refused == 1)
        QCOMPARE(FileBytes(database), before);
}

void DatabaseFaultsTest::killedWhileStoringKeepsEveryReportedStore()
{
    TestCatalogue files;
    files.Create(kBooks);
    QProcess loop;
    loop.start(QCoreApplication::applicationDirPath() + "/store_loop", {files.Directory(), "100000"});
    QVERIFY(loop.waitForStarted());
    int reported = 0;
    while (reported < 150 && loop.waitForReadyRead(20000)) {
        while (loop.canReadLine()) {
            const QByteArray line = loop.readLine().trimmed();
            QVERIFY2(line.startsWith("stored "), line.constData());
            reported = line.mid(7).toInt();
        }
    }
    QVERIFY(reported >= 150);
    ::kill(pid_t(loop.processId()), SIGKILL);
    QVERIFY(loop.waitForFinished());
    // Lines written after the last one read were stored too; none before it may be missing.
    while (loop.canReadLine())
        reported = loop.readLine().trimmed().mid(7).toInt();

    QCOMPARE(files.IntegrityCheck(), QStringLiteral("ok"));
    const std::vector<BookRow> rows = files.Rows();
    QVERIFY(rows.size() >= size_t(2 + reported));
    QVERIFY(rows.size() <= size_t(2 + reported + 1)); // at most the store in flight
    for (int i = 1; i <= reported; ++i)
        QCOMPARE(rows[size_t(1 + i)][2], QStringLiteral("Автор %1").arg(i));
}

void DatabaseFaultsTest::readOnlyOrUnreadableFile_data()
{
    QTest::addColumn<int>("permissions");
    QTest::newRow("read-only") << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QTest::newRow("unreadable") << 0;
}

// Root may read and write any file, so the program runs in a child that has given up root.
void DatabaseFaultsTest::readOnlyOrUnreadableFile()
{
    QFETCH(int, permissions);
    if (geteuid() == 0 && !reachableByEveryone(QCoreApplication::applicationFilePath()))
        QSKIP("The test program lies where a user without rights cannot run it");
    TestCatalogue files;
    files.Create(kBooks);
    const QByteArray before = FileBytes(files.DatabasePath());
    QVERIFY(QFile::setPermissions(files.Directory(), QFile::Permissions(0x7755)));
    QVERIFY(QFile::setPermissions(files.DatabasePath(), QFile::Permissions(permissions)));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOMARIY_PROGRAM_DIR", files.Directory());
    environment.insert("TOMARIY_EXPECT", permissions ? "read-only" : "unreadable");
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
    });
    child.start(QCoreApplication::applicationFilePath(), {"startAsUser"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : DatabaseFaultsTest::startAsUser()"), output.constData());
    QFile::setPermissions(files.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

// The child's side of readOnlyOrUnreadableFile: the program started over a file it may only
// read, or not even read.
void DatabaseFaultsTest::startAsUser()
{
    const QString directory = qEnvironmentVariable("TOMARIY_PROGRAM_DIR");
    if (directory.isEmpty())
        QSKIP("Run by readOnlyOrUnreadableFile");
    BoxRecorder boxes;
    Application->SetProgramDir(directory);
    StartProgram(*Application);
    Form1->show();
    QVERIFY(Form1->isVisible());
    if (qEnvironmentVariable("TOMARIY_EXPECT") == "read-only") {
        QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join('|')));
        QCOMPARE(Form1->ADOTable1->State(), dsBrowse);
        QCOMPARE(Form1->ADOTable1->RecordCount(), 2);
        Form1->SpeedButton1->click();
        QCOMPARE(boxes.Texts(), QStringList{"ADOTable1: Cannot modify a read-only dataset."});
    } else {
        QCOMPARE(boxes.Texts().size(), 2);
        QVERIFY2(boxes.Texts()[0].contains("unable to open database file"), qPrintable(boxes.Texts()[0]));
        QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    }
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    DatabaseFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_databasefaults.moc"
