// The companion tool's books of account, run as a librarian runs them, on a file and on the
// test server: a batch received and its numbers printed, an act written off, the copies and the
// registers written, and every refusal storing nothing.

#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReceivedCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QtTest>

namespace {

const QString kTool = QStringLiteral(TOOL_PATH);

const QByteArray kCopiesHeader =
    "Инвентарный номер,Штрихкод,Key,Автор,Название,Дата поступления,Запись КСУ,Цена,"
    "На балансе,Фонд,Место,Акт выбытия,Дата выбытия";

ToolRun tool(const QStringList &arguments, const LocaleSettings &locale = kRussianLocale)
{
    return RunProgram(kTool, arguments, locale);
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CSV file's lines, without their line ends.
QList<QByteArray> csvLines(const QString &path)
{
    QList<QByteArray> lines = fileText(path).trimmed().split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

class AccountsToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void receiveWriteOffAndRegisters_data();
    void receiveWriteOffAndRegisters();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void listSinceTakesBooksReceivedSince();
    void checkReconciles_data();
    void checkReconciles();
    void copiesOfTheCatalogueCarryTheAccounts();

private:
    // A catalogue with TwoBooks (keys 1 and 2) and a batch of three copies, 1500 to 1502.
    QString received(bool onServer);
    QString path(const QString &name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ReceivedCatalogue> catalogue_;
};

void AccountsToolTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    catalogue_.reset();
}

QString AccountsToolTest::received(bool onServer)
{
    catalogue_ = std::make_unique<ReceivedCatalogue>(onServer, kTool, dir_->path());
    return catalogue_->Address();
}

void AccountsToolTest::receiveWriteOffAndRegisters_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void AccountsToolTest::receiveWriteOffAndRegisters()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    QString catalogue;
    {
        // The receipt's own report, in Russian and in English.
        catalogue_.reset();
        catalogue = received(onServer);
    }
    const ToolRun second = tool(
        {"receive", catalogue, path("items.csv"), "--date", "2027-01-12", "--source", "дар", "--textbooks"},
        kEnglishLocale);
    QCOMPARE(second.code, 0);
    QVERIFY2(second.out.contains(QStringLiteral("КСУ record 1 of 2027 (учебный fund)")),
             qPrintable(second.out));
    QVERIFY2(second.out.contains(QStringLiteral("line 2: inventory numbers 1503–1504")),
             qPrintable(second.out));
    QVERIFY2(second.out.contains(QStringLiteral("line 3: inventory numbers 1505–1505")),
             qPrintable(second.out));

    const ToolRun act = tool({"write-off", catalogue, "--date", "2027-02-01", "--reason", "ветхость",
                              "--inventory", "1500", "1502"});
    QCOMPARE(act.code, 0);
    QCOMPARE(act.out.trimmed(), QStringLiteral("Акт № 1: списано экземпляров: 2"));

    QCOMPARE(tool({"copies", catalogue, path("copies.csv")}).code, 0);
    const QList<QByteArray> copies = csvLines(path("copies.csv"));
    QCOMPARE(copies.size(), 7);
    QCOMPARE(copies[0], kCopiesHeader);
    QVERIFY2(copies[1].startsWith("1500,1500,1,") &&
                 copies[1].endsWith(",\"350,00\",да,основной,абонемент,1,01.02.2027"),
             copies[1].constData());
    QVERIFY2(copies[2].endsWith(",абонемент,,"), copies[2].constData());

    QCOMPARE(tool({"ksu", catalogue, path("ksu.csv"), "--year", "2027"}).code, 0);
    QVERIFY(fileText(path("ksu.csv")).contains("\"1611,48\""));
    QCOMPARE(tool({"act", catalogue, "1", path("act.csv")}).code, 0);
    QVERIFY(fileText(path("act.csv")).contains("\"1261,48\""));
    QCOMPARE(tool({"statistics", catalogue, path("statistics.csv"), "--year", "2027"}).code, 0);
    QCOMPARE(
        tool({"inventory-book", catalogue, path("inventory.csv"), "--from", "1501", "--to", "1502"}).code, 0);
    const QByteArray inventory = fileText(path("inventory.csv"));
    QVERIFY(!inventory.contains("\n01.02.2027,1500,") && inventory.contains("1502"));

    // PDF and ODT come from the print helper.
    for (const char *name : {"ksu.pdf", "ksu.odt"}) {
        const ToolRun printed = tool({"ksu", catalogue, path(QString::fromLatin1(name)), "--year", "2027"});
        QVERIFY2(printed.code == 0, qPrintable(printed.err));
        QVERIFY(QFileInfo(path(QString::fromLatin1(name))).size() > 0);
    }
    if (PopplerToolsPresent())
        QVERIFY(PdfPageCount(path("ksu.pdf")) >= 1);
}

void AccountsToolTest::refusalsStoreNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command and the catalogue
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    const QStringList receipt{"--date", "2027-03-01", "--source", "дар"};
    QTest::newRow("every bad row listed") << (QStringList{"bad-items.csv"} + receipt) << "receive" << 1
                                          << "строка 3: книги с Key 9 нет в каталоге\n  строка 4";
    QTest::newRow("first inventory given before")
        << (QStringList{"items.csv", "--first-inventory", "1200"} + receipt) << "receive" << 1 << "уже выдан";
    QTest::newRow("no date") << QStringList{"items.csv", "--source", "дар"} << "receive" << 2 << "--date";
    QTest::newRow("date not a date") << QStringList{"items.csv", "--date", "01.03.2027", "--source", "дар"}
                                     << "receive" << 2 << "не дата";
    QTest::newRow("unknown reason") << QStringList{"--date",   "2027-03-01",  "--reason",
                                                   "старость", "--inventory", "1500"}
                                    << "write-off" << 1
                                    << "устарелость, утрата, ветхость, дефектность, непрофильность";
    QTest::newRow("written off already")
        << QStringList{"--date", "2027-03-01", "--reason", "утрата", "--inventory", "1501", "1502"}
        << "write-off" << 1 << "инв. № 1502 уже списан";
    QTest::newRow("unknown number") << QStringList{"--date",      "2027-03-01", "--reason", "утрата",
                                                   "--inventory", "1501",       "9999"}
                                    << "write-off" << 1 << "9999";
    QTest::newRow("register of no format") << QStringList{"ksu.txt"} << "ksu" << 2 << ".pdf, .odt или .csv";
    QTest::newRow("no such act") << QStringList{"7", "act.csv"} << "act" << 1 << "7";
}

// Each refusal leaves the accounts as they were: one batch of three copies, copy 1502 written
// off by act 1.
void AccountsToolTest::refusalsStoreNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QString, said);
    const QString catalogue = received(false);
    QCOMPARE(
        tool({"write-off", catalogue, "--date", "2027-02-01", "--reason", "ветхость", "--inventory", "1502"})
            .code,
        0);
    QFile bad(path(QStringLiteral("bad-items.csv")));
    bad.open(QIODevice::WriteOnly);
    bad.write("Key,Экземпляров,Цена\n1,1,100\n9,1,100\n2,два,100\n");
    bad.close();
    for (QString &argument : arguments)
        if (argument.endsWith(QLatin1String(".csv")) || argument.endsWith(QLatin1String(".txt")))
            argument = path(argument);
    const ToolRun run = tool(QStringList{command, catalogue} + arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));

    QCOMPARE(tool({"copies", catalogue, path("copies.csv")}).code, 0);
    const QList<QByteArray> copies = csvLines(path("copies.csv"));
    QCOMPARE(copies.size(), 4);
    QVERIFY(copies[2].endsWith(",,"));
    QVERIFY(copies[3].endsWith(",1,01.02.2027"));
}

// Война и мир came in January, Евгений Онегин again in March: a list since February has only it.
void AccountsToolTest::listSinceTakesBooksReceivedSince()
{
    const QString catalogue = received(false);
    QFile items(path(QStringLiteral("march.csv")));
    items.open(QIODevice::WriteOnly);
    items.write("Key,Экземпляров,Цена\n2,1,100\n");
    items.close();
    QCOMPARE(tool({"receive", catalogue, items.fileName(), "--date", "2027-03-01", "--source", "дар"}).code,
             0);

    const ToolRun listed = tool({"list", catalogue, path("since.txt"), "--since", "2027-02-01"});
    QVERIFY2(listed.code == 0, qPrintable(listed.err));
    const QString list = QString::fromUtf8(fileText(path("since.txt")));
    QVERIFY2(list.contains(QStringLiteral("Евгений Онегин")) && !list.contains(QStringLiteral("Война и мир")),
             qPrintable(list));
    QCOMPARE(tool({"list", catalogue, path("all.txt"), "--since", "2027-01-10"}).code, 0);
    QVERIFY(QString::fromUtf8(fileText(path("all.txt"))).contains(QStringLiteral("Война и мир")));
    QCOMPARE(tool({"cards", catalogue, path("none.pdf"), "--since", "2027-04-01"}).code, 1);
    QCOMPARE(tool({"cards", catalogue, path("bad.pdf"), "--since", "март"}).code, 2);
}

void AccountsToolTest::checkReconciles_data()
{
    QTest::addColumn<QString>("tampering"); // SQL run on the file as its owner, past the tool
    QTest::addColumn<QString>("found");     // empty: check finds nothing
    QTest::newRow("as stored") << QString() << QString();
    QTest::newRow("price changed after entry") << "UPDATE Copies SET Price = 30000 WHERE Inventory = 1501"
                                               << "учёт экземпляров: Партия — запись КСУ № 1";
    QTest::newRow("copy in two acts")
        << "ALTER TABLE ActCopies RENAME TO Listed; CREATE TABLE ActCopies (Inventory INTEGER, Act INTEGER); "
           "INSERT INTO ActCopies SELECT Inventory, Act FROM Listed; INSERT INTO ActCopies VALUES (1502, 2)"
        << "инв. № 1502 списан несколькими актами: № 1, № 2";
}

void AccountsToolTest::checkReconciles()
{
    QFETCH(QString, tampering);
    QFETCH(QString, found);
    const QString catalogue = received(false);
    for (const char *copy : {"1502", "1500"})
        QCOMPARE(tool({"write-off", catalogue, "--date", "2027-02-01", "--reason", "ветхость", "--inventory",
                       copy})
                     .code,
                 0);
    if (!tampering.isEmpty())
        catalogue_->File()->Execute(tampering);
    const ToolRun run = tool({"check", catalogue});
    QCOMPARE(run.code, found.isEmpty() ? 0 : 1);
    QVERIFY2(run.out.contains(found), qPrintable(run.out));
}

// A copy of a server's catalogue into a file, and a file's backup, carry the accounts whole
// (the same copies, reconciling), and a copy of such a file onto another server carries them
// there; a librarian's restore onto a server that keeps accounts is refused, nothing replaced.
void AccountsToolTest::copiesOfTheCatalogueCarryTheAccounts()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const QString server = received(true);
    QCOMPARE(
        tool({"write-off", server, "--date", "2027-02-01", "--reason", "утрата", "--inventory", "1501"}).code,
        0);
    const ToolRun copied = tool({"copy", server, path("copy.mdb")});
    QVERIFY2(copied.code == 0, qPrintable(copied.err));
    QCOMPARE(tool({"copies", server, path("server.csv")}).code, 0);
    QCOMPARE(tool({"copies", path("copy.mdb"), path("copy.csv")}).code, 0);
    QCOMPARE(csvLines(path("copy.csv")), csvLines(path("server.csv")));
    QCOMPARE(csvLines(path("copy.csv")).size(), 4);
    QCOMPARE(tool({"check", path("copy.mdb")}).code, 0);

    QVERIFY(QDir().mkdir(path("backups")));
    QCOMPARE(tool({"backup", path("copy.mdb"), path("backups")}).code, 0);
    const QStringList backups = QDir(path("backups")).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(tool({"copies", path("backups/") + backups[0], path("backup.csv")}).code, 0);
    QCOMPARE(csvLines(path("backup.csv")), csvLines(path("server.csv")));

    // Nor does a restore replace a server's records while it keeps accounts of their copies.
    const ToolRun restored = tool({"restore", path("backups/") + backups[0], server});
    QCOMPARE(restored.code, 1);
    QVERIFY2(restored.err.contains(QStringLiteral("учёт экземпляров")), qPrintable(restored.err));
    QCOMPARE(tool({"copies", server, path("after.csv")}).code, 0);
    QCOMPARE(csvLines(path("after.csv")), csvLines(path("server.csv")));

    // A copy of the file onto another server carries them back, reconciling there.
    TestServer other;
    const ToolRun carried = tool({"copy", path("copy.mdb"), other.Address()});
    QVERIFY2(carried.code == 0, qPrintable(carried.err));
    QCOMPARE(tool({"copies", other.Address(), path("other.csv")}).code, 0);
    QCOMPARE(csvLines(path("other.csv")), csvLines(path("server.csv")));
    const ToolRun checked = tool({"check", other.Address()});
    QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
}

QTEST_GUILESS_MAIN(AccountsToolTest)
#include "tst_accountstool.moc"
