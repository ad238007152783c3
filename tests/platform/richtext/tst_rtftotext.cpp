// The rtftotext tool: the text of a file on standard output, its failures and its summary.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RtfToText(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(RTFTOTEXT), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString DataPath(const char *name)
{
    return QStringLiteral(RICHTEXT_TEST_DATA "/") + QString::fromLatin1(name);
}

} // namespace

class TestRtfToText : public QObject {
    Q_OBJECT

private slots:
    void printsTableRowsAsLines();
    void printsPlainTextFilesAsUtf8();
    void summary();
    void failures();
};

void TestRtfToText::printsTableRowsAsLines()
{
    const Run run = RtfToText({DataPath("table_cell_separation_wordpad_tika.rtf")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), u"\na\tb\nc\td\nä\të\nö\tü\n\n"_qs);
}

void TestRtfToText::printsPlainTextFilesAsUtf8()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"help.rtf"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xcf\xee\xec\xee\xf9\xfc\r\n\xf1\xf2\xf0\xee\xea\xe0");
    file.close();
    const Run run = RtfToText({file.fileName()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), u"Помощь\nстрока\n"_qs);
}

void TestRtfToText::summary()
{
    const Run run = RtfToText({u"--summary"_qs, DataPath("pict_png_hex_rtfjs.rtf")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.contains("read as: rtf\n"));
    QVERIFY(run.err.contains("pictures: 1\n"));
}

void TestRtfToText::failures()
{
    Run run = RtfToText({DataPath("no such file.rtf")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("cannot open file"));
    QVERIFY(run.out.isEmpty());

    run = RtfToText({});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("usage:"));
}

QTEST_APPLESS_MAIN(TestRtfToText)
#include "tst_rtftotext.moc"
