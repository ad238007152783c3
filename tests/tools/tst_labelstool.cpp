// The companion tool's labels command as a librarian runs it: the calibration sheet of a sheet of
// glabels' templates or of the library's own, the offset measured on it kept in tomariy.conf and
// applied to the next sheet, and the refusals (a name no sheet has, a malformed offset).

#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

ToolRun runTool(const QStringList &arguments, const LocaleSettings &locale = kEnglishLocale)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale);
}

bool glabelsInstalled()
{
    return QFileInfo(QStringLiteral("/usr/share/libglabels-3.0/templates")).isDir();
}

// The page size pdfinfo reads, "595 x 842 pts (A4)".
QString pageSize(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished();
    static const QRegularExpression size(QStringLiteral("Page size: +([^\\n]+)"));
    return size.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).trimmed();
}

const QByteArray kOwnSheet = "[labels]\nsheet = Школьные 100x50; page 210 297; label 100 50; grid 2 5; "
                             "origin 5 10; pitch 100 50\n";

} // namespace

class LabelsToolTest : public QObject {
    Q_OBJECT
private slots:
    void calibrationSheet_data();
    void calibrationSheet();
    void offsetIsKeptAndApplied();
    void refusals_data();
    void refusals();
    void helpTellsBothForms();
};

void LabelsToolTest::calibrationSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("glabels");
    QTest::newRow("the library's own") << "школьные 100X50" << false;
    QTest::newRow("glabels' template") << "avery l7160" << true;
}

void LabelsToolTest::calibrationSheet()
{
    QFETCH(QString, sheet);
    QFETCH(bool, glabels);
    if (glabels && !glabelsInstalled())
        SKIP_WITHOUT_SERVICE("no glabels templates: apt-get install glabels-data");
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("calibration.pdf"));
    const ToolRun run = runTool({QStringLiteral("labels"), files.DatabasePath(), pdf,
                                 QStringLiteral("--sheet"), sheet, QStringLiteral("--calibration")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("offset 0.0 mm right, 0.0 mm down")), qPrintable(run.out));
    QVERIFY2(pageSize(pdf).endsWith(QStringLiteral("(A4)")), qPrintable(pageSize(pdf)));
    // Never over a file that is there.
    const QByteArray before = FileBytes(pdf);
    const ToolRun again = runTool({QStringLiteral("labels"), files.DatabasePath(), pdf,
                                   QStringLiteral("--sheet"), sheet, QStringLiteral("--calibration")});
    QCOMPARE(again.code, 1);
    QCOMPARE(FileBytes(pdf), before);
}

// The offset goes into [labels] beside the other lines, and the next calibration sheet applies it.
void LabelsToolTest::offsetIsKeptAndApplied()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    const ToolRun kept = runTool({QStringLiteral("labels"), files.Directory(), QStringLiteral("--sheet"),
                                  QStringLiteral("ШКОЛЬНЫЕ 100x50"), QStringLiteral("--offset=1.5,-0.8")},
                                 kRussianLocale);
    QVERIFY2(kept.code == 0, qPrintable(kept.err));
    QVERIFY2(kept.out.contains(QStringLiteral("вправо 1.5 мм, вниз -0.8 мм")), qPrintable(kept.out));
    const QString config = QString::fromUtf8(FileBytes(QDir(files.Directory()).filePath("tomariy.conf")));
    QVERIFY2(config.contains(QStringLiteral("sheet = Школьные 100x50;")), qPrintable(config));
    QVERIFY2(config.contains(QStringLiteral("calibration = Школьные 100x50; 1,5")), qPrintable(config));

    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("second.pdf"));
    const ToolRun run =
        runTool({QStringLiteral("labels"), files.DatabasePath(), pdf, QStringLiteral("--sheet"),
                 QStringLiteral("Школьные 100x50"), QStringLiteral("--calibration")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("offset 1.5 mm right, -0.8 mm down")), qPrintable(run.out));
}

void LabelsToolTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the catalogue
    QTest::addColumn<bool>("glabels");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown sheet: the nearest names") << QStringList{"--sheet", "Avry L7160", "--offset=1,1"}
                                                      << true << 1 << "Ближайшие известные: Avery L7160";
    QTest::newRow("no sheet") << QStringList{"--offset=1,1"} << false << 2 << "--sheet";
    QTest::newRow("offset out of range")
        << QStringList{"--sheet", "Школьные 100x50", "--offset=25,0"} << false << 2 << "«25,0»";
    QTest::newRow("offset of one number")
        << QStringList{"--sheet", "Школьные 100x50", "--offset=1.5"} << false << 2 << "«1.5»";
    QTest::newRow("neither calibration nor offset")
        << QStringList{"--sheet", "Школьные 100x50"} << false << 2 << "--calibration";
}

// Refused with what to do, tomariy.conf as it was.
void LabelsToolTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, glabels);
    QFETCH(int, code);
    QFETCH(QString, said);
    if (glabels && !glabelsInstalled())
        SKIP_WITHOUT_SERVICE("no glabels templates: apt-get install glabels-data");
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    const ToolRun run =
        runTool(QStringList{QStringLiteral("labels"), files.DatabasePath()} + arguments, kRussianLocale);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(FileBytes(QDir(files.Directory()).filePath("tomariy.conf")), kOwnSheet);
}

void LabelsToolTest::helpTellsBothForms()
{
    const ToolRun run = runTool({QStringLiteral("labels"), QStringLiteral("--help")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("tomariy-catalogue labels CATALOGUE (OUT.pdf --calibration | "
                                               "--offset RIGHT,DOWN) --sheet NAME")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("--offset=1.5,-0.8")), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(LabelsToolTest)
#include "tst_labelstool.moc"
