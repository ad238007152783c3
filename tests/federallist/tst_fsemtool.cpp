// The tool's commands of the check against the Federal list, run as a librarian runs them, on a
// file and on a server: a load kept as a version and a file equal to it stored again never, the
// new and changed entries said, the check's candidates in exactly their columns with a journal
// entry numbered on, the journal written, bad file names refused with nothing written.

#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QtTest>

namespace {

const QString kTool = QStringLiteral(TOOL_PATH);

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

void writeList(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class FsemToolTest : public QObject {
    Q_OBJECT
private slots:
    void loadCheckAndJournal_data();
    void loadCheckAndJournal();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();
    void helpTellsTheCommands();
};

void FsemToolTest::loadCheckAndJournal_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void FsemToolTest::loadCheckAndJournal()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const std::vector<BookRow> rows = {{"", "", "Вымыслов А.", "Выдуманная история", "", "", "", ""},
                                       {"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""}};
    TestCatalogue files;
    std::unique_ptr<TestServer> server;
    if (onServer)
        server = std::make_unique<TestServer>(rows);
    else
        files.Create(rows);
    const QString catalogue = onServer ? server->Address() : files.DatabasePath();
    const QDir dir(files.Directory());

    writeList(dir.filePath("list1.txt"), "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                                         "2. Брошюра «Небывалое учение»\n");
    writeList(dir.filePath("list2.txt"), "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                                         "2. Брошюра «Небывалое учение», второе издание\n"
                                         "3. Листовка «Придуманный призыв»\n");
    ToolRun run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list1.txt")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("Stored version 1 ") && run.out.contains("2 new entries, 0 changed"),
             qPrintable(run.out + run.err));
    run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list1.txt")}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("ничего не добавлено"), qPrintable(run.out + run.err));
    run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list2.txt")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("Stored version 2 ") && run.out.contains("1 new entries, 1 changed"),
             qPrintable(run.out + run.err));

    for (int journalNumber : {1, 2}) {
        const QString out = dir.filePath(QStringLiteral("check%1.csv").arg(journalNumber));
        run = RunProgram(kTool, {"fsem-check", catalogue, out});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("journal entry %1").arg(journalNumber)),
                 qPrintable(run.out + run.err));
        const QStringList lines = linesOf(out);
        QCOMPARE(lines.value(0), QStringLiteral("Номер записи списка,Текст записи,Key,Автор,Название,"
                                                "Инвентарные номера,Оценка,Решение"));
        QVERIFY2(lines.size() == 2, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines[1].startsWith("1,") && lines[1].contains(",1,Вымыслов А.,Выдуманная история,"),
                 qPrintable(lines[1]));
    }
    const QString journal = dir.filePath("journal.csv");
    run = RunProgram(kTool, {"fsem-journal", catalogue, journal}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("записей: 2"), qPrintable(run.out + run.err));
    const QStringList lines = linesOf(journal);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith("1,") && lines[2].startsWith("2,"));

    // PDF and ODT are written by the print helper, which reads the same catalogue.
    for (const char *name : {"journal.pdf", "journal.odt"}) {
        run = RunProgram(kTool, {"fsem-journal", catalogue, dir.filePath(name)});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QFile written(dir.filePath(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(4) == (QByteArray(name).endsWith("pdf") ? "%PDF" : "PK\x03\x04"));
    }
}

void FsemToolTest::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    QTest::newRow("check to a text file") << "fsem-check"
                                          << "out.txt" << 2;
    QTest::newRow("journal to a text file") << "fsem-journal"
                                            << "out.txt" << 2;
    QTest::newRow("check over a file there") << "fsem-check"
                                             << "there.csv" << 1;
    QTest::newRow("journal over a file there") << "fsem-journal"
                                               << "there.pdf" << 1;
    QTest::newRow("check without a list") << "fsem-check"
                                          << "new.csv" << 1;
    QTest::newRow("an empty journal") << "fsem-journal"
                                      << "new.csv" << 1;
}

void FsemToolTest::refusesWhatItCannotWrite()
{
    QFETCH(QString, command);
    QFETCH(QString, out);
    QFETCH(int, code);
    TestCatalogue files;
    files.Create();
    const QDir dir(files.Directory());
    writeList(dir.filePath("there.csv"), "kept");
    writeList(dir.filePath("there.pdf"), "kept");
    const ToolRun run = RunProgram(kTool, {command, files.DatabasePath(), dir.filePath(out)});
    QCOMPARE(run.code, code);
    QVERIFY(!run.err.isEmpty());
    if (out.startsWith("there"))
        QCOMPARE(linesOf(dir.filePath(out)), QStringList{"kept"});
    else
        QVERIFY(!QFileInfo::exists(dir.filePath(out)));
}

void FsemToolTest::helpTellsTheCommands()
{
    const ToolRun run = RunProgram(kTool, {"fsem-load", "--help"}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("tomariy-catalogue fsem-load КАТАЛОГ ФАЙЛ"), qPrintable(run.out));
    QVERIFY(RunProgram(kTool, {"--help"}).out.contains("fsem-journal CATALOGUE"));
}

QTEST_GUILESS_MAIN(FsemToolTest)
#include "tst_fsemtool.moc"
