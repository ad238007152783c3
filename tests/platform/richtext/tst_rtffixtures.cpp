// The RTF reader on real documents written by word processors and other programs (taken
// from other projects' test suites, see data/SOURCES.md): the text each must show, in order,
// what must never show (font, style and document property names, field codes, fallbacks),
// and the pictures; and, where the upstream project kept one, its expected text.

#include "RtfTestSupport.h"

#include "platform/richtext/TextDocumentLoader.h"

#include <QRegularExpression>

namespace {

QString DataPath(const QString &name)
{
    return QStringLiteral(RICHTEXT_TEST_DATA "/") + name;
}

QString WithoutWhitespace(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// The text content of another tool's HTML: tags dropped and entities decoded.
QString HtmlText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(u"&nbsp;"_qs, u" "_qs);
    html.replace(u"&quot;"_qs, u"\""_qs);
    html.replace(u"&lt;"_qs, u"<"_qs);
    html.replace(u"&gt;"_qs, u">"_qs);
    html.replace(u"&amp;"_qs, u"&"_qs);
    return html;
}

} // namespace

class TestRtfFixtures : public QObject {
    Q_OBJECT

private slots:
    void realDocuments_data();
    void realDocuments();
    void upstreamExpectedText_data();
    void upstreamExpectedText();
    void filesThatAreNotRtf_data();
    void filesThatAreNotRtf();
};

void TestRtfFixtures::realDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("shown");  // in this order
    QTest::addColumn<QStringList>("hidden"); // nowhere
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("skippedPictures");
    QTest::addColumn<bool>("complete");

    auto row = [](const char *file, QStringList shown, QStringList hidden, int pictures = 0, int skipped = 0,
                  bool complete = true) {
        QTest::newRow(file) << QString::fromLatin1(file) << shown << hidden << pictures << skipped
                            << complete;
    };
    row("bad_ansicpg0_striprtf.rtf", {u"Test"_qs}, {});
    row("bad_corrupt_list_override_tika.rtf",
        {u"what is an Apple?"_qs, u"Apples are fun!"_qs, u"Ingredient 6"_qs},
        {u"Liberation Sans"_qs, u"Courier New"_qs});
    row("bad_rtfparsertest_fail_1.rtf", {u"Hello world in {RTF}…"_qs},
        {u"-"_qs, u"Courier New"_qs, u"Microsoft Word"_qs});
    row("bad_rtfparsertest_fail_2.rtf", {u"Hello world in {RTF}…"_qs}, {u"Times New Roman"_qs});
    row("cp1250_wordpad_czech_tika.rtf",
        {u"Článek týdne"_qs, u"Část svitku s textem Knihy Izajáš"_qs, u"Kumránu"_qs},
        {u"Calibri"_qs, u"Msftedit"_qs});
    row("cp932_japanese_tika.rtf", {u"Hello\nこんにちは\nTest\nテスト"_qs},
        {u"ＭＳ 明朝"_qs, u"Century"_qs, u"shinsuke"_qs, u"タイトル"_qs, u"\uFFFD"_qs});
    row("font_after_buffered_text_tika.rtf", {u"Уважаемый клиент!"_qs}, {u"Arial"_qs});
    row("googledocs_aspose_linebreaks_striprtf.rtf", {u"Asdf\nAsdf\nAsdf"_qs}, {u"Aspose"_qs});
    row("hex_escape_inside_word_tika.rtf", {u"GOVERNO DO ESTADO DO ESPÍRITO SANTO"_qs}, {u"Arial"_qs});
    row("hyperlink_field_tika.rtf",
        {u"most frequently asked questions."_qs, u"Streamlined Mail Experience - Outlook helps you"_qs,
         u"Junk E-mail Filter"_qs},
        {u"HYPERLINK"_qs, u"http"_qs, u"<a"_qs, u"rlidwelcomeFAQ"_qs});
    row("hyperlinks_aspose_striprtf.rtf", {u"Wikipedia\nText"_qs, u"Search"_qs},
        {u"HYPERLINK"_qs, u"wikipedia.org"_qs, u"duckduckgo"_qs});
    row("implicit_par_rtfjs.rtf", {u"    LINE1 - APPLE\n    LINE2 - BANANA\n    LINE3 - CLEAN"_qs}, {});
    row("libreoffice_list_tika.rtf",
        {u"A short ordered list:\n 1.\tone\n 2.\ttwo\n 3.\tthree"_qs,
         u"A short unordered list:\n•\tfirst\n•\tsecond"_qs},
        {u"OpenSymbol"_qs, u"\uFFFD"_qs, u"Heading"_qs});
    row("minimal_13bytes_rtfpipe.rtf", {u"foobar"_qs}, {});
    row("msftedit_issue42_rtfpipe.rtf", {u"Overview of Policy/Claims"_qs}, {u"Microsoft Sans Serif"_qs});
    row("openoffice_hello_rtf2xml.rtf", {u"Hello world."_qs},
        {u"Nimbus"_qs, u"StarWriter"_qs, u"Default"_qs});
    row("paragraph_props_msftedit_rtfjs.rtf",
        {u"This is a simple five paragraph document.\nThis is the second paragraph with a\nline break and it is centered."_qs},
        {u"Calibri"_qs});
    // A picture in a metafile, held as \bin data whose bytes include a brace; the file lacks
    // its closing braces.
    row("pict_bin_control_word_tika.rtf", {u"\t\t\t"_qs}, {u"ÿ"_qs, u"PBrush"_qs, u"Nicole"_qs}, 0, 1, false);
    row("pict_image_from_strings_phprtflite.rtf",
        {u"Images (as files) with PHPRtfLite.\nJPEG\t\nPNG\t\nWMF\t"_qs,
         u"Images (as strings) with PHPRtfLite."_qs},
        {}, 5, 2);
    row("pict_png_hex_rtfjs.rtf", {}, {u"89504e47"_qs}, 1, 0);
    row("table_cell_separation_wordpad_tika.rtf", {u"a\tb\nc\td\nä\të\nö\tü"_qs}, {u"Calibri"_qs});
    row("table_merged_cells_phprtflite.rtf",
        {u"Vertical merged cells.\t\tHorizontal merged cells"_qs, u"Horizontal and vertical merged cells"_qs},
        {});
    row("table_simple_striprtf.rtf", {u"foo\tbar\n1\t1"_qs},
        {u"Liberation Sans"_qs, u"Contents"_qs, u"Heading"_qs, u"joshy"_qs, u"attach"_qs});
    row("textedit_faces_rtf2xml.rtf",
        {u"Normal text"_qs, u"added color no color"_qs, u"bold&underlined&italics"_qs, u"font-geneva"_qs},
        {u"Helvetica"_qs, u"Geneva;"_qs});
    row("textedit_superscript_rtfjs.rtf", {u"Normalsupersub and normal once again."_qs}, {u"Helvetica"_qs});
    row("u_gothic_surrogates_wordpad_tika.rtf", {u"𐌲𐌿𐍄𐌹𐍃𐌺"_qs}, {u"?"_qs, u"\uFFFD"_qs});
    row("u_invalid_surrogates_textedit_tika.rtf",
        {u"Unpaired hi \uFFFD here"_qs, u"Unpaired lo \uFFFD here"_qs,
         u"Mismatched pair \uFFFD\uFFFD here"_qs},
        {});
    row("u_libreoffice6_striprtf.rtf", {u"柔道"_qs}, {u"?"_qs});
    row("u_upper_ranges_rtf2xml.rtf", {u"Ä:00C4\nÅ:00C5"_qs, u"€:20AC"_qs, u"ﬁ no unicode"_qs, u"ˇ:02C7"_qs},
        {u"Cynthia"_qs, u"Times;"_qs});
    row("uk_cp1251_nested_tables_rtfpipe_issue34.rtf",
        {u"У Х В А Л А"_qs, u"Б.І. Гулько"_qs, u"М.Є.Червинська"_qs, u"В.А.Черненко"_qs}, {u"\uFFFD"_qs});
    row("word2002_rtfparsertest1.rtf", {u"Hello world in {RTF}…"_qs},
        {u"Leon Poyyayil"_qs, u"Normal Table"_qs, u"Courier New"_qs, u"BoarderZone"_qs});
    row("word2003_tika.rtf", {u"Test d’indexation Word"_qs},
        {u"Bibliotheque"_qs, u"Universite Laval"_qs, u"Times New Roman Cyr"_qs});
    row("word_list_tika.rtf",
        {u"A short ordered list:\n1.\tone"_qs, u"–\tfirst"_qs,
         u"A nested list:\n1.\ta\n-\taa\n-\tab\n2.\tb"_qs},
        {u"Symbol"_qs, u"Normal"_qs});
}

void TestRtfFixtures::realDocuments()
{
    QFETCH(QString, file);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(int, pictures);
    QFETCH(int, skippedPictures);
    QFETCH(bool, complete);

    QTextDocument document;
    const RtfReadResult result = ReadRtf(ReadFile(DataPath(file)), document);
    QVERIFY(result.ok);
    QCOMPARE(result.complete, complete);
    QCOMPARE(result.pictures, pictures);
    QCOMPARE(result.skippedPictures, skippedPictures);
    const QString text = DocumentToPlainText(document);
    qsizetype from = 0;
    for (const QString &phrase : shown) {
        const qsizetype at = text.indexOf(phrase, from);
        QVERIFY2(at >= 0, qPrintable(u"missing or out of order: "_qs + phrase + u"\n---\n"_qs + text));
        from = at + phrase.size();
    }
    for (const QString &phrase : hidden)
        QVERIFY2(!text.contains(phrase), qPrintable(u"shown: "_qs + phrase + u"\n---\n"_qs + text));
}

void TestRtfFixtures::upstreamExpectedText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    // Two expected texts are left out: striprtf writes each link's address after its text
    // (hyperlinks) and ends table cells with "|" (simple_table); both are checked above.
    for (const char *name :
         {"bad_ansicpg0_striprtf", "googledocs_aspose_linebreaks_striprtf", "u_libreoffice6_striprtf"})
        QTest::newRow(name) << QString::fromLatin1(name) + u".rtf"_qs
                            << QString::fromUtf8(ReadFile(DataPath(
                                   u"expected/"_qs + QString::fromLatin1(name) + u".expected.txt"_qs)));
    for (const char *name :
         {"implicit_par_rtfjs", "minimal_13bytes_rtfpipe", "msftedit_issue42_rtfpipe",
          "paragraph_props_msftedit_rtfjs", "pict_png_hex_rtfjs", "textedit_superscript_rtfjs",
          "uk_cp1251_nested_tables_rtfpipe_issue34", "word2002_rtfparsertest1"})
        QTest::newRow(name) << QString::fromLatin1(name) + u".rtf"_qs
                            << HtmlText(QString::fromUtf8(ReadFile(DataPath(
                                   u"expected/"_qs + QString::fromLatin1(name) + u".expected.html"_qs))));
}

void TestRtfFixtures::upstreamExpectedText()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);

    // Other tools lay text out differently (one span per line, spaces for a tab), so only the
    // characters are compared, with all whitespace removed.
    const QString text = RtfText(ReadFile(DataPath(file)));
    QCOMPARE(WithoutWhitespace(text), WithoutWhitespace(expected));
}

void TestRtfFixtures::filesThatAreNotRtf_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("firstLine");

    // RtfPipe expects its parser to refuse these; the help window shows them as plain text.
    QTest::newRow("text before the group") << u"bad_rtfparsertest_fail_0.rtf"_qs << u"/{\\rtf1\\deff0"_qs;
    QTest::newRow("control word without a group") << u"bad_rtfparsertest_fail_6.rtf"_qs << u"\\foobar"_qs;
}

void TestRtfFixtures::filesThatAreNotRtf()
{
    QFETCH(QString, file);
    QFETCH(QString, firstLine);

    QTextDocument document;
    const RtfReadResult result = LoadTextDocument(ReadFile(DataPath(file)), document);
    QVERIFY(!result.ok);
    QCOMPARE(document.begin().text(), firstLine);
}

QTEST_MAIN(TestRtfFixtures)
#include "tst_rtffixtures.moc"
