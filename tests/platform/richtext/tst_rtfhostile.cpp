// The RTF reader on broken and hostile input: every reading must end, without a crash, and
// show what could be read. Memory and time are not measured here (see the fuzzing build
// under fuzz/); each case only has to finish and keep the readable text.

#include "RtfTestSupport.h"

#include <QRandomGenerator>

namespace {

QByteArray Repeated(const QByteArray &piece, int count)
{
    return piece.repeated(count);
}

} // namespace

class TestRtfHostile : public QObject {
    Q_OBJECT

private slots:
    void brokenDocuments_data();
    void brokenDocuments();
    void deepNesting();
    void truncatedDocuments();
    void randomBytes();
};

void TestRtfHostile::brokenDocuments_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");

    QTest::newRow("extra closing braces end the document")
        << QByteArray(R"({\rtf1 a}}}} b)") << u"a"_qs << true;
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 {a {\b b)") << u"a b"_qs << false;
    QTest::newRow("only the opening") << QByteArray(R"({\rtf)") << u""_qs << false;
    QTest::newRow("backslash at the end") << QByteArray(R"({\rtf1 a\)") << u"a"_qs << false;
    QTest::newRow("hex escape cut short") << QByteArray(R"({\rtf1 a\'4)") << u"a"_qs << false;
    QTest::newRow("hex escape without digits") << QByteArray(R"({\rtf1 a\'zz})") << u"azz"_qs << true;
    QTest::newRow("huge binary count") << QByteArray(R"({\rtf1 a\bin2147483647 xyz})") << u"a"_qs << false;
    QTest::newRow("binary count beyond int")
        << QByteArray(R"({\rtf1 a\bin99999999999999 xyz})") << u"a"_qs << false;
    QTest::newRow("negative binary count") << QByteArray(R"({\rtf1 a\bin-5 b})") << u"ab"_qs << true;
    QTest::newRow("huge parameters")
        << QByteArray(R"({\rtf1\fs99999999999\li-99999999999\fi99999999999\cf99999\f-99999 x})") << u"x"_qs
        << true;
    QTest::newRow("huge fallback count")
        << QByteArray(R"({\rtf1\uc2147483647 \u1055 abc}d)") << u"П"_qs << true;
    QTest::newRow("endless control word")
        << QByteArray("{\\rtf1 \\" + Repeated("a", 100000) + " x}") << u"x"_qs << true;
    QTest::newRow("endless number") << QByteArray("{\\rtf1 \\fs" + Repeated("9", 100000) + " x}") << u"x"_qs
                                    << true;
    QTest::newRow("many hex escapes broken")
        << QByteArray("{\\rtf1 " + Repeated("\\'", 100000) + "x}") << u"x"_qs << true;
    QTest::newRow("row without table") << QByteArray(R"({\rtf1 a\row\nestrow\cell})") << u"a\n\n"_qs << true;
    QTest::newRow("nesting level without cells")
        << QByteArray(R"({\rtf1\intbl\itap2147483647 x\par})") << u"\nx\n"_qs << true;
    QTest::newRow("many cells in one row")
        << QByteArray("{\\rtf1\\intbl " + Repeated("x\\cell ", 100000) + "\\row\\pard end}") << u""_qs
        << true;
    QTest::newRow("many rows") << QByteArray("{\\rtf1\\trowd" + Repeated("\\cellx1", 200) + "\\intbl " +
                                             Repeated("x\\cell\\row ", 20000) + "\\pard end}")
                               << u""_qs << false;
    QTest::newRow("many fonts") << QByteArray(
                                       "{\\rtf1{\\fonttbl" +
                                       Repeated("{\\f1\\fcharset204 " + Repeated("n", 1000) + ";}", 5000) +
                                       "}x}")
                                << u"x"_qs << true;
    QTest::newRow("many colours") << QByteArray("{\\rtf1{\\colortbl" + Repeated("\\red1;", 100000) + "}x}")
                                  << u"x"_qs << true;
    QTest::newRow("star at the end") << QByteArray(R"({\rtf1 a\*)") << u"a"_qs << false;
    QTest::newRow("picture never closed")
        << QByteArray(R"({\rtf1 a{\pict\pngblip 89504e47)") << u"a"_qs << false;
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\0}", 12) << u"ab"_qs << true;
}

void TestRtfHostile::brokenDocuments()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, complete);

    QTextDocument document;
    const RtfReadResult result = ReadRtf(rtf, document);
    QVERIFY(result.ok);
    QCOMPARE(result.complete, complete);
    // Where the case is about size alone, the text is not the point; only that reading ends.
    if (!text.isEmpty() || rtf.size() < 1000)
        QCOMPARE(DocumentToPlainText(document), text);
}

void TestRtfHostile::deepNesting()
{
    // Groups nested beyond the limit are skipped; the text around them stays.
    const int depth = 100000;
    const QByteArray rtf = "{\\rtf1 before" + Repeated("{", depth) + "deep" + Repeated("}", depth) + "after}";
    QTextDocument document;
    const RtfReadResult result = ReadRtf(rtf, document);
    QVERIFY(result.ok);
    QVERIFY(!result.complete);
    QCOMPARE(DocumentToPlainText(document), u"beforeafter"_qs);

    // Within the limit, nothing is lost.
    const QByteArray shallow =
        "{\\rtf1 before" + Repeated("{\\b ", 200) + "deep" + Repeated("}", 200) + "after}";
    QCOMPARE(RtfText(shallow), u"beforedeepafter"_qs);
}

void TestRtfHostile::truncatedDocuments()
{
    // A real document cut at many places, inside words, escapes, tables and the tables of
    // fonts and styles, always shows the text before the cut.
    const QByteArray help = ReadFile(QStringLiteral(HELP_RTF));
    const QString whole = RtfText(help);
    const qsizetype lastBrace = help.lastIndexOf('}');
    for (qsizetype length = 1; length < lastBrace; length += 211) {
        QTextDocument document;
        const RtfReadResult result = ReadRtf(help.left(length), document);
        QVERIFY(result.ok || length < 5);
        QVERIFY(!result.complete);
        const QString text = DocumentToPlainText(document);
        // Cut inside a table, the rest of the row is missing, so compare the first line only.
        const QString firstLine = text.section(u'\n', 0, 0);
        QVERIFY2(whole.startsWith(firstLine.left(firstLine.size() - 1)), qPrintable(QString::number(length)));
    }
}

void TestRtfHostile::randomBytes()
{
    // Random documents made mostly of RTF's own syntax, so that they reach deep into the
    // reader; the seed is fixed so that a failure repeats.
    static const char *pieces[] = {"{",
                                   "}",
                                   "\\",
                                   "\\par ",
                                   "\\cell ",
                                   "\\row ",
                                   "\\intbl ",
                                   "\\itap2 ",
                                   "\\nestcell ",
                                   "\\trowd\\cellx100 ",
                                   "\\u-10179",
                                   "\\u",
                                   "\\uc2 ",
                                   "\\'",
                                   "\\'cf",
                                   "\\bin3 ",
                                   "{\\pict\\pngblip 89504e470d0a1a0a",
                                   "{\\*\\",
                                   "{\\fonttbl{\\f1\\fcharset128 x;}}",
                                   "\\f1 ",
                                   "{\\colortbl;\\red9;}",
                                   "\\cf1 ",
                                   "\\b ",
                                   "\\fs-7 ",
                                   "\\li99999 ",
                                   "\\fi-99999 ",
                                   "\\tx1 ",
                                   "text",
                                   "\x82\xa0",
                                   "\xff",
                                   "0",
                                   "-",
                                   " ",
                                   "\n"};
    QRandomGenerator random(20240521);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        const int count = random.bounded(1, 400);
        for (int i = 0; i < count; ++i) {
            if (random.bounded(10) == 0)
                rtf += char(random.bounded(256));
            else
                rtf += pieces[random.bounded(int(std::size(pieces)))];
        }
        QTextDocument document;
        QVERIFY2(ReadRtf(rtf, document).ok, rtf.toHex().constData());
        DocumentToPlainText(document);
    }
}

QTEST_MAIN(TestRtfHostile)
#include "tst_rtfhostile.moc"
