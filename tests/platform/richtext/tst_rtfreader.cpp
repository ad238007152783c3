// The RTF reader on small hand-made documents, one feature at a time: character and
// paragraph formatting, special characters, destinations that must stay hidden, fields,
// list text, code pages and Unicode, tables and pictures.

#include "RtfTestSupport.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace {

// The image is encoded in memory, so the tests need no picture files. The byte array is returned
// by value and outlives the buffer. One flat colour is enough, because the tests look at sizes and
// counts and never at pixels.
QByteArray PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The same for JPEG, whose compressed bytes can hold braces and backslashes. That makes it good
// input for the \bin case, where the reader must not take picture data for RTF syntax.
QByteArray JpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

// A \pict group holding `data` as hex digits, wrapped at 64 digits as writers do.
QByteArray HexPicture(const QByteArray &properties, const QByteArray &data)
{
    QByteArray hex = data.toHex();
    // The step is 65 because each inserted newline lengthens the array by one: 64 digits plus that
    // newline. With 130 digits, newlines go in at 64 and 129 and the loop stops at 194, past the
    // new size of 132. Exactly 64 digits get none.
    for (qsizetype at = 64; at < hex.size(); at += 65)
        hex.insert(at, '\n');
    // The newline after the properties ends the last control word. Without it the first digits of
    // the data would be read as its number: \picscaley200 followed by 89 would become
    // \picscaley20089.
    return "{\\pict" + properties + "\n" + hex + "}";
}

// Qt stores an inline image as a character whose format is an image format, so the walk goes
// through every fragment of every block, those in table cells included. It counts fragments, so
// neighbouring images with an identical format could appear as one.
QList<QTextImageFormat> Images(const QTextDocument &document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

// Looks at direct children only. A nested table is a child of the table around it, so a test
// reaches it by calling this again with the outer table as the frame. The pointers belong to the
// document and are valid only while it lives.
QList<QTextTable *> Tables(const QTextFrame &frame)
{
    QList<QTextTable *> tables;
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
    }
    return tables;
}

// Selects from the first to the last position in the cell. selectedText() separates paragraphs
// with U+2029 instead of a newline, which matters when a test compares a cell holding more than
// one paragraph.
QString CellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row. The tests share no state: each reads into a
// document of its own, so they can run alone or in any order.
class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void characterFormat_data();
    void characterFormat();
    void paragraphFormat_data();
    void paragraphFormat();
    void hangingIndentAndTabStops();
    void specialCharacters_data();
    void specialCharacters();
    void hiddenContent_data();
    void hiddenContent();
    void hyperlinkShowsItsTextOnly();
    void listText_data();
    void listText();
    void decoding_data();
    void decoding();
    void largeDocumentsInFewBlocks_data();
    void largeDocumentsInFewBlocks();
    void formatChangedBeforeTheParagraphEnds();

    void simpleTable();
    void tableFollowsItsParagraphDirectly();
    void rowWithMoreCellsThanDefined();
    void nestedTable();
    void columnWidthsFromCellEdges();
    void cellsBeyondTheColumnLimitJoinTheLastCell();
    void cellLimitEndsReading();

    void pngPictureFromHex();
    void jpegPictureFromBinary();
    void pictureScaling();
    void picturesNotShown_data();
    void picturesNotShown();
    void shapePictureShownOnce();
    void picturePixelLimits();

    void notRtf_data();
    void notRtf();
    void replacesContentWithoutUndo();
};

// Each row names a piece of text, one format property and the value it must have there. An empty
// QVariant means the property must not be set at all, which is stricter than being set to a
// neutral value such as normal weight.
void TestRtfReader::characterFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const int weight = QTextFormat::FontWeight;
    const int underline = QTextFormat::TextUnderlineStyle;
    const int position = QTextFormat::TextVerticalAlignment;
    const int families = QTextFormat::FontFamilies;
    const int foreground = QTextFormat::ForegroundBrush;
    const int background = QTextFormat::BackgroundBrush;
    // The table starts with a semicolon, so entry 0 is empty and stands for the automatic colour.
    // Red is therefore entry 1 and blue entry 2.
    const QByteArray colors = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";
    const QByteArray fonts = R"({\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}})";

    QTest::newRow("bold") << QByteArray(R"({\rtf1 a{\b B}c})") << "B" << weight << QVariant(int(QFont::Bold));
    // The closing brace must bring back the formatting from before the group, so c, outside it,
    // has no weight set.
    QTest::newRow("bold ends with its group")
        << QByteArray(R"({\rtf1 a{\b B}c})") << "c" << weight << QVariant();
    QTest::newRow("bold switched off") << QByteArray(R"({\rtf1 \b a\b0 c})") << "c" << weight << QVariant();
    QTest::newRow("plain resets") << QByteArray(R"({\rtf1 \b\i\fs40 a\plain P})") << "P" << weight
                                  << QVariant();
    QTest::newRow("italic") << QByteArray(R"({\rtf1 \i I})") << "I" << int(QTextFormat::FontItalic)
                            << QVariant(true);
    QTest::newRow("underline") << QByteArray(R"({\rtf1 \ul U})") << "U" << underline
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("double underline shows as underline")
        << QByteArray(R"({\rtf1 \uldb U})") << "U" << underline
        << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("underline none") << QByteArray(R"({\rtf1 \ul a\ulnone N})") << "N" << underline
                                    << QVariant();
    QTest::newRow("strike") << QByteArray(R"({\rtf1 \strike S})") << "S" << int(QTextFormat::FontStrikeOut)
                            << QVariant(true);
    QTest::newRow("superscript") << QByteArray(R"({\rtf1 x\super 2})") << "2" << position
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << QByteArray(R"({\rtf1 H\sub 2})") << "2" << position
                               << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("raised text") << QByteArray(R"({\rtf1 x\up6 2})") << "2" << position
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("back on the line")
        << QByteArray(R"({\rtf1 \super a\nosupersub N})") << "N" << position << QVariant();
    // \fs counts half points: 28 / 2 = 14 points.
    QTest::newRow("size in half points")
        << QByteArray(R"({\rtf1 \fs28 S})") << "S" << int(QTextFormat::FontPointSize) << QVariant(14.0);
    QTest::newRow("capitals") << QByteArray(R"({\rtf1 \caps C})") << "C"
                              << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::AllUppercase));
    QTest::newRow("font face") << "{\\rtf1" + fonts + "\\f1 A}"
                               << "A" << families << QVariant(QStringList{"Arial"});
    // \deff1 comes before the font table, so the number has to be kept until the table has been
    // read. The text has no \f word of its own and must still get font 1.
    QTest::newRow("default font") << "{\\rtf1\\deff1" + fonts + " D}"
                                  << "D" << families << QVariant(QStringList{"Arial"});
    // Here only the semicolons separate the entries. A reader that relied on a group for each font
    // would run the two names together or lose the second.
    QTest::newRow("font entries without groups")
        << QByteArray(R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\fnil Geneva;}\f1 G})") << "G" << families
        << QVariant(QStringList{"Geneva"});
    QTest::newRow("colour") << "{\\rtf1" + colors + "\\cf2 B}"
                            << "B" << foreground << QVariant(QBrush(QColor(0, 0, 255)));
    // The switch back to \cf0 must remove the brush set by \cf1, not set a black one, so that the
    // text follows the colours of the window.
    QTest::newRow("auto colour") << "{\\rtf1" + colors + "\\cf1 a\\cf0 N}"
                                 << "N" << foreground << QVariant();
    QTest::newRow("highlight") << "{\\rtf1" + colors + "\\highlight1 H}"
                               << "H" << background << QVariant(QBrush(QColor(255, 0, 0)));
    // Entry 0 is given a real colour here, black. Looking it up as usual would put the text on a
    // black background.
    QTest::newRow("highlight 0 is none, whatever entry 0 is")
        << QByteArray(R"({\rtf1{\colortbl\red0\green0\blue0;}\highlight0 N})") << "N" << background
        << QVariant();
}

void TestRtfReader::characterFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    QTextDocument document;
    QVERIFY(ReadRtf(rtf, document).ok);
    // The raw property is compared because getters such as fontWeight() return a default when
    // nothing is set and would hide the difference between unset and normal.
    QCOMPARE(FormatOf(document, text).property(property), expected);
}

// Lengths in RTF are twips, 1440 to the inch, and the expected values are pixels at 96 to the
// inch, so 15 twips make one pixel: \li720 gives 48, \ri1440 gives 96, \fi-360 gives -24 and
// \sb240 gives 16.
void TestRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const int alignment = QTextFormat::BlockAlignment;
    QTest::newRow("centred") << QByteArray(R"({\rtf1 \qc C\par})") << "C" << alignment
                             << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << QByteArray(R"({\rtf1 \qr R\par})") << "R" << alignment
                           << QVariant(int(Qt::AlignRight));
    QTest::newRow("justified") << QByteArray(R"({\rtf1 \qj J\par})") << "J" << alignment
                               << QVariant(int(Qt::AlignJustify));
    // \line does not end the paragraph, so a and B share a block. The alignment set between them
    // must apply to the whole block, a included, because what counts is the state when \par
    // arrives.
    QTest::newRow("properties at the paragraph's end count")
        << QByteArray(R"({\rtf1 a\line\pard\qc B\par})") << "a" << alignment
        << QVariant(int(Qt::AlignHCenter));
    // Unlike the character properties, the default alignment is expected to be stored explicitly:
    // the value is AlignLeft, not an empty QVariant.
    QTest::newRow("pard resets") << QByteArray(R"({\rtf1 \qc a\par\pard L\par})") << "L" << alignment
                                 << QVariant(int(Qt::AlignLeft));
    // The end of the document must apply the paragraph format just as \par does, or the last
    // paragraph would keep the format of the one before.
    QTest::newRow("last paragraph without par")
        << QByteArray(R"({\rtf1 a\par\qr E})") << "E" << alignment << QVariant(int(Qt::AlignRight));
    QTest::newRow("left indent") << QByteArray(R"({\rtf1 \li720 I\par})") << "I"
                                 << int(QTextFormat::BlockLeftMargin) << QVariant(48.0);
    QTest::newRow("right indent") << QByteArray(R"({\rtf1 \ri1440 I\par})") << "I"
                                  << int(QTextFormat::BlockRightMargin) << QVariant(96.0);
    QTest::newRow("first line") << QByteArray(R"({\rtf1 \li720\fi-360 I\par})") << "I"
                                << int(QTextFormat::TextIndent) << QVariant(-24.0);
    // With no left indent, a first line at -360 twips would begin 24 pixels outside the text area,
    // so the indent is expected to be 0.
    QTest::newRow("no hanging beyond the edge")
        << QByteArray(R"({\rtf1 \li0\fi-360 I\par})") << "I" << int(QTextFormat::TextIndent) << QVariant(0.0);
    QTest::newRow("space before") << QByteArray(R"({\rtf1 \sb240 S\par})") << "S"
                                  << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("space after") << QByteArray(R"({\rtf1 \sa120 S\par})") << "S"
                                 << int(QTextFormat::BlockBottomMargin) << QVariant(8.0);
}

void TestRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    QTextDocument document;
    QVERIFY(ReadRtf(rtf, document).ok);
    // find() ignores case by default and returns the first match, so the text a row searches for
    // must not occur earlier in its document in either case.
    const QTextCursor found = document.find(text);
    QVERIFY(!found.isNull());
    QCOMPARE(found.block().blockFormat().property(property), expected);
}

void TestRtfReader::hangingIndentAndTabStops()
{
    // A list item: number, tab, text; the tab reaches where the wrapped lines start. Tab
    // positions in Qt count from the start of the first line, 24 pixels in here.
    QTextDocument document;
    ReadRtf(R"({\rtf1 \li720\fi-360 1.\tab item\par \pard\tx2880 a\tab b\par})", document);
    const QList<QTextOption::Tab> listTabs = document.begin().blockFormat().tabPositions();
    QCOMPARE(listTabs.size(), 1);
    QCOMPARE(listTabs[0].position, 24.0);
    // \pard clears the indents and with them the stop that the hanging indent had added, so only
    // \tx2880 remains. With no first-line indent there is nothing to subtract: 2880 / 15 = 192.
    const QList<QTextOption::Tab> tabs = document.begin().next().blockFormat().tabPositions();
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(tabs[0].position, 192.0);
}

void TestRtfReader::specialCharacters_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("rawText"); // paragraphs separated by U+2029

    QTest::newRow("paragraphs") << QByteArray(R"({\rtf1 a\par b})") << u"a\u2029b"_qs;
    QTest::newRow("the last par adds no empty paragraph") << QByteArray(R"({\rtf1 a\par})") << u"a"_qs;
    // Of the three \par words, the first ends a, the second makes the empty paragraph and the last
    // only ends b.
    QTest::newRow("empty paragraphs") << QByteArray(R"({\rtf1 a\par\par b\par})") << u"a\u2029\u2029b"_qs;
    // A backslash right before a line end means the same as \par. The second break is a carriage
    // return with a line feed, and the pair must give one paragraph end, not two.
    QTest::newRow("backslash before a line end")
        << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << u"a\u2029b\u2029c"_qs;
    QTest::newRow("line ends are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << u"abc"_qs;
    QTest::newRow("line break") << QByteArray(R"({\rtf1 a\line b})") << u"a\u2028b"_qs;
    QTest::newRow("tab") << QByteArray(R"({\rtf1 a\tab b})") << u"a\tb"_qs;
    QTest::newRow("literal tab") << QByteArray("{\\rtf1 a\tb}") << u"a\tb"_qs;
    QTest::newRow("escaped braces and backslash") << QByteArray(R"({\rtf1 \{x\} \\})") << u"{x} \\"_qs;
    QTest::newRow("non-breaking space and hyphen")
        << QByteArray(R"({\rtf1 a\~b\_c})") << u"a\u00A0b\u2011c"_qs;
    QTest::newRow("optional hyphen") << QByteArray(R"({\rtf1 hy\-phen})") << u"hyphen"_qs;
    QTest::newRow("named characters")
        << QByteArray(R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})")
        << u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D"_qs;
    // The first space only ends the control word and is swallowed. The second belongs to the text.
    QTest::newRow("one space ends a word, the next is text") << QByteArray(R"({\rtf1 \b  x})") << u" x"_qs;
    QTest::newRow("a negative number ends at the text") << QByteArray(R"({\rtf1 \fi-360x})") << u"x"_qs;
    QTest::newRow("unknown words are ignored") << QByteArray(R"({\rtf1 a\foo12 b\bar c})") << u"abc"_qs;
    // The literal is split after \x1f because b is a hex digit, and C++ would otherwise read it as
    // part of the escape.
    QTest::newRow("control characters are dropped") << QByteArray("{\\rtf1 a\x01\x1f"
                                                                  "b}")
                                                    << u"ab"_qs;
    QTest::newRow("page break ends the paragraph") << QByteArray(R"({\rtf1 a\page b})") << u"a\u2029b"_qs;
    // A page break ends a paragraph only if one has been started. After \par none has, so no empty
    // paragraph may appear.
    QTest::newRow("page break after par adds nothing")
        << QByteArray(R"({\rtf1 a\par\page b})") << u"a\u2029b"_qs;
}

void TestRtfReader::specialCharacters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, rawText);

    QTextDocument document;
    QVERIFY(ReadRtf(rtf, document).ok);
    // toRawText() keeps U+2029, U+2028 and the non-breaking space as they are. toPlainText() would
    // turn them into newlines and plain spaces, and the rows could not tell a line break from a
    // paragraph end.
    QCOMPARE(document.toRawText(), rawText);
}

void TestRtfReader::hiddenContent_data()
{
    QTest::addColumn<QByteArray>("group");

    QTest::newRow("unknown ignorable destination") << QByteArray(R"({\*\xyz SECRET})");
    // Skipping must last until the brace that closes the ignored group itself. The SECRET after
    // the inner groups would show if the first closing brace ended it.
    QTest::newRow("ignorable destination with groups") << QByteArray(R"({\*\xyz {a{\b SECRET}}SECRET})");
    QTest::newRow("star without a word") << QByteArray(R"({\*{SECRET}SECRET})");
    QTest::newRow("font table") << QByteArray(R"({\fonttbl{\f0 SECRET;}})");
    // The hidden text follows the last semicolon, where no further colour entry is completed. It
    // must not leak into the document either.
    QTest::newRow("colour table") << QByteArray(R"({\colortbl;\red1\green2\blue3;SECRET})");
    QTest::newRow("style sheet") << QByteArray(R"({\stylesheet{\s1 SECRET;}})");
    QTest::newRow("document information") << QByteArray(R"({\info{\title SECRET}{\author SECRET}})");
    QTest::newRow("page header") << QByteArray(R"({\header \pard SECRET\par})");
    QTest::newRow("page footer") << QByteArray(R"({\footerr SECRET})");
    QTest::newRow("footnote") << QByteArray(R"({\footnote SECRET})");
    QTest::newRow("comment") << QByteArray(R"({\annotation SECRET})");
    QTest::newRow("field instruction without star") << QByteArray(R"({\field{\fldinst SECRET}})");
    QTest::newRow("bookmark") << QByteArray(R"({\*\bkmkstart SECRET})");
    QTest::newRow("old list definition") << QByteArray(R"({\pn\pnlvlblt{\pntxtb SECRET}})");
    QTest::newRow("picture fallback") << QByteArray(R"({\nonshppict SECRET})");
    QTest::newRow("nested table fallback") << QByteArray(R"({\nonesttables SECRET})");
    // \v is character formatting, not a destination: the text is read as usual but not shown, and
    // the end of the group makes text visible again.
    QTest::newRow("hidden text") << QByteArray(R"({\v SECRET})");
    // This row is not a group. The space ends \bin6 and exactly the six bytes of SECRET are data.
    // Counting that space as data would leave a T in the text, and skipping one byte too many
    // would eat the space before "after".
    QTest::newRow("binary data") << QByteArray(R"(\bin6 SECRET)");
    QTest::newRow("index entry") << QByteArray(R"({\xe SECRET})");
}

void TestRtfReader::hiddenContent()
{
    QFETCH(QByteArray, group);

    const QString text = RtfText("{\\rtf1 before " + group + " after}");
    QVERIFY2(!text.contains(u"SECRET"), qPrintable(text));
    // Both ends are checked to prove that skipping stopped at the right place: a reader that hid
    // everything up to the end of the document would pass the first check alone.
    QVERIFY2(text.startsWith(u"before ") && text.endsWith(u" after"), qPrintable(text));
}

void TestRtfReader::hyperlinkShowsItsTextOnly()
{
    QTextDocument document;
    ReadRtf(
        R"({\rtf1 see {\field{\*\fldinst {HYPERLINK "http://example.org/"}}{\fldrslt {\ul\cf1 the link}}} here})",
        document);
    QCOMPARE(DocumentToPlainText(document), u"see the link here"_qs);
    // The window shows the text; nothing in the document would make a click follow it.
    const QTextCharFormat format = FormatOf(document, u"the link"_qs);
    QVERIFY(!format.isAnchor());
    QVERIFY(format.anchorHref().isEmpty());
    QVERIFY(format.fontUnderline());
}

void TestRtfReader::listText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Font numbers are labels, not positions: the table has 0, 1 and 3, and \f3 must find the
    // third entry.
    const QByteArray fonts = R"({\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}{\f3\fcharset128 OpenSymbol;}})";
    QTest::newRow("WordPad bullet") << "{\\rtf1" + fonts + "{\\pntext\\f1\\'b7\\tab}item\\par}"
                                    << u"\u2022\titem"_qs;
    // -3913 is a 16-bit number written as signed: 65536 - 3913 = 61623, which is U+F0B7, the
    // private-use form of byte B7 in a symbol font. It must become a real bullet, and the \'b7
    // after it is its fallback, so it may not add a second one.
    QTest::newRow("Word bullet as Unicode")
        << "{\\rtf1" + fonts + "{\\listtext\\pard\\plain\\f1 \\u-3913\\'b7\\tab}item\\par}"
        << u"\u2022\titem"_qs;
    QTest::newRow("number") << "{\\rtf1" + fonts + "{\\listtext\\pard\\plain 2.\\tab}two\\par}"
                            << u"2.\ttwo"_qs;
    // Character set 128 is Japanese, where byte 96 is only the first half of a two-byte character.
    // Decoded by the character set it would give no usable text, so the bullet has to come from
    // the font's name or its place in the list text.
    QTest::newRow("LibreOffice bullet in a mislabelled font")
        << "{\\rtf1" + fonts + "{\\listtext\\pard\\plain\\f3 \\'96\\tab}first\\par}" << u"\u2022\tfirst"_qs;
    // The mapping depends on the font, not on being inside \pntext or \listtext.
    QTest::newRow("Symbol bullet outside a list") << "{\\rtf1" + fonts + "\\f1\\'b7}" << u"\u2022"_qs;
}

void TestRtfReader::listText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QCOMPARE(RtfText(rtf), text);
}

void TestRtfReader::decoding_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const QString hello = u"Привет"_qs;
    QTest::newRow("document code page 1251")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})") << hello;
    QTest::newRow("font character set in a Western document")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})")
        << hello;
    // Byte E9 is é in the Western code page but й in 1251, so the result shows which declaration
    // was used.
    QTest::newRow("the font's character set wins over the document's")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset0 Arial;}}\f0 \'e9})") << u"é"_qs;
    QTest::newRow("default character set means the document's")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset1 Arial;}}\f0 \'cf})") << u"П"_qs;
    QTest::newRow("font code page") << QByteArray(
                                           R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1251 Arial;}}\f0 \'cf})")
                                    << u"П"_qs;
    QTest::newRow("text typed as 8-bit bytes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\xe2\xe5\xf2}") << hello;
    QTest::newRow("DOS code page 866")
        << QByteArray(R"({\rtf1\ansi\ansicpg866 \'8f\'e0\'a8\'a2\'a5\'e2})") << hello;
    QTest::newRow("Mac Roman") << QByteArray(R"({\rtf1\mac caf\'8e})") << u"café"_qs;
    // In this code page the small letters used here have the same bytes as in 1251. Only the
    // capital, 8F instead of CF, tells the two apart.
    QTest::newRow("Mac Cyrillic") << QByteArray(R"({\rtf1\ansi\ansicpg10007 \'8f\'f0\'e8\'e2\'e5\'f2})")
                                  << hello;
    // Each character is spread over two hex escapes, 82 A0 and 82 A2. The bytes must be collected
    // and decoded together, since neither half means anything alone.
    QTest::newRow("double-byte code page")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})") << u"あい"_qs;
    QTest::newRow("unknown code page reads as Western")
        << QByteArray(R"({\rtf1\ansi\ansicpg99999 caf\'e9})") << u"café"_qs;
    QTest::newRow("code page 0 reads as Western")
        << QByteArray(R"({\rtf1\ansi\ansicpg0 caf\'e9})") << u"café"_qs;
    // 81 has no character in the Western code page and becomes U+FFFD. A hex escape takes exactly
    // two digits, so the b after it is text.
    QTest::newRow("byte without a character") << QByteArray(R"({\rtf1\ansi a\'81b})") << u"a\uFFFDb"_qs;

    QTest::newRow("unicode with its fallback skipped") << QByteArray(R"({\rtf1 \u1055?\u1088?})") << u"Пр"_qs;
    QTest::newRow("no fallback") << QByteArray(R"({\rtf1\uc0 \u1055\u1088 x})") << u"Прx"_qs;
    QTest::newRow("two fallback bytes") << QByteArray(R"({\rtf1\uc2 \u12354\'82\'a0x})") << u"あx"_qs;
    QTest::newRow("fallback count ends with its group")
        << QByteArray(R"({\rtf1 {\uc2 \u1055??}\u1056?})") << u"ПР"_qs;
    // Three fallback characters are announced but only one comes before the brace. Skipping must
    // end there, or the x in the group would be lost.
    QTest::newRow("fallback stops at a group") << QByteArray(R"({\rtf1\uc3 \u1055?{x}})") << u"Пx"_qs;
    QTest::newRow("negative numbers") << QByteArray(R"({\rtf1 \u-4064?})") << u"\uF020"_qs;
    // The numbers are the two halves of one character: 65536 - 10179 = D83D hex and 65536 - 8704 =
    // DE00 hex, together U+1F600. The fallback between them must be skipped without breaking up
    // the pair.
    QTest::newRow("surrogate pair") << QByteArray(R"({\rtf1 \u-10179?\u-8704?})") << u"😀"_qs;
    QTest::newRow("code point beyond 16 bits") << QByteArray(R"({\rtf1 \u128512?})") << u"😀"_qs;
    QTest::newRow("lone high surrogate") << QByteArray(R"({\rtf1 \u-10179?x})") << u"\uFFFDx"_qs;
    QTest::newRow("lone low surrogate") << QByteArray(R"({\rtf1 \u-8704?x})") << u"\uFFFDx"_qs;
    QTest::newRow("huge number") << QByteArray(R"({\rtf1 \u99999999999?x})") << u"\uFFFDx"_qs;
    QTest::newRow("huge negative number") << QByteArray(R"({\rtf1 \u-99999999999?x})") << u"\uFFFDx"_qs;
    // The character is dropped, yet its fallback must still be skipped, or a question mark would
    // show.
    QTest::newRow("nul") << QByteArray(R"({\rtf1 a\u0?b})") << u"ab"_qs;
}

void TestRtfReader::decoding()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QCOMPARE(RtfText(rtf), text);
}

void TestRtfReader::largeDocumentsInFewBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("joined"); // the paragraphs may share blocks

    constexpr int lines = 20000;
    QByteArray rtf = "{\\rtf1\\ansi ";
    QByteArray indented = "{\\rtf1\\ansi\\fi200 ";
    QByteArray plain;
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        const QByteArray line = "line " + QByteArray::number(i);
        rtf += (i % 3 ? line : QByteArray()) + (i % 7 ? "\\par\n" : "{\\b x}\\par\n");
        indented += line + "\\par\n";
        plain += (i % 3 ? line : QByteArray()) + (i % 7 ? "\n" : "x\n");
        text.append(QString::fromLatin1(i % 3 ? line : QByteArray()) + (i % 7 ? "" : "x"));
    }
    rtf += "}";
    indented += "}";
    QStringList indentedText;
    for (int i = 0; i < lines; ++i)
        indentedText.append(QStringLiteral("line %1").arg(i));
    QTest::newRow("RTF paragraphs, some empty, some bold") << rtf << text.join(u'\n') << true;
    // The plain text ends in a newline, which leaves an empty last line, so one is added to the
    // expected text. In RTF the last \par adds no paragraph.
    QTest::newRow("plain-text lines") << plain << text.join(u'\n') + u'\n' << true;
    // Joined, the first lines of the paragraphs would lose their indent.
    QTest::newRow("RTF paragraphs with a first-line indent") << indented << indentedText.join(u'\n') << false;
}

// Qt takes microseconds for each block, so a document of many short paragraphs is read into
// far fewer blocks, each paragraph ending in a line separator: it shows and reads the same.
void TestRtfReader::largeDocumentsInFewBlocks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, joined);

    QTextDocument document;
    LoadTextDocument(bytes, document);

    QCOMPARE(DocumentToPlainText(document), text);
    QCOMPARE(document.toPlainText(), text);
    // One more than the newlines: 20000 paragraphs for the RTF rows and 20001 for the plain text.
    // A joined document must therefore stay below 5000 blocks, while the indented one must have a
    // block for each paragraph.
    const int paragraphs = int(text.count(u'\n')) + 1;
    if (joined)
        QVERIFY2(document.blockCount() < paragraphs / 4, qPrintable(QString::number(document.blockCount())));
    else
        QCOMPARE(document.blockCount(), paragraphs);
    // An ordinary document's first few thousand paragraphs keep a block each.
    for (int i = 0; i < 100; ++i)
        QVERIFY(!document.findBlockByNumber(i).text().contains(QChar::LineSeparator));
}

// A paragraph whose alignment changes before its \par, in a run of joined ones, ends up in a
// block of its own with the new alignment, and the paragraphs before it keep theirs.
void TestRtfReader::formatChangedBeforeTheParagraphEnds()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 5000; ++i)
        rtf += "left\\par\n";
    // \qc comes after the word it applies to, when "centred" may already have been added to the
    // block of joined paragraphs. It then has to be split off before the alignment is set, or the
    // whole block would be centred.
    rtf += "centred\\qc\\par right\\qr\\par}";

    QTextDocument document;
    QVERIFY(ReadRtf(rtf, document).ok);

    const QTextBlock last = document.lastBlock();
    QCOMPARE(last.text(), u"right"_qs);
    QCOMPARE(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextBlock centred = last.previous();
    QCOMPARE(centred.text(), u"centred"_qs);
    QCOMPARE(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock before = centred.previous();
    QVERIFY(before.text().endsWith(u"left"_qs));
    // Makes sure that joining really took place. With a block for each paragraph the other checks
    // would pass without testing the split.
    QVERIFY(before.text().contains(QChar::LineSeparator));
    QCOMPARE(before.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(DocumentToPlainText(document).count(u"left"_qs), 5000);
}

// \cellx gives the right edge of each cell, \cell ends its content and \row ends the row. Two rows
// with nothing between them must become one table of two rows, not two tables.
void TestRtfReader::simpleTable()
{
    QTextDocument document;
    ReadRtf(R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl a\cell b\cell\row)"
            R"(\trowd\cellx2000\cellx4000\pard\intbl c\cell d\cell\row\pard})",
            document);
    const QList<QTextTable *> tables = Tables(*document.rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0]->rows(), 2);
    QCOMPARE(tables[0]->columns(), 2);
    QCOMPARE(CellText(tables[0], 0, 1), u"b"_qs);
    QCOMPARE(CellText(tables[0], 1, 0), u"c"_qs);
    // Qt keeps a paragraph before a table at the start of a document and one after every table.
    QCOMPARE(DocumentToPlainText(document), u"\na\tb\nc\td\n"_qs);
}

void TestRtfReader::tableFollowsItsParagraphDirectly()
{
    QTextDocument document;
    ReadRtf(R"({\rtf1 before\par\trowd\cellx2000\pard\intbl a\cell\row\pard after\par})", document);
    // There are no blank lines here: "before" serves as the paragraph Qt needs ahead of a table,
    // and "after" goes into the one Qt keeps behind it.
    QCOMPARE(DocumentToPlainText(document), u"before\na\nafter"_qs);
}

// Only one cell edge is defined but three cells are filled. The table has to grow to three columns
// so that no text is lost.
void TestRtfReader::rowWithMoreCellsThanDefined()
{
    QTextDocument document;
    ReadRtf(R"({\rtf1\trowd\cellx2000\pard\intbl a\cell b\cell c\cell\row\pard})", document);
    const QList<QTextTable *> tables = Tables(*document.rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0]->columns(), 3);
    QCOMPARE(CellText(tables[0], 0, 2), u"c"_qs);
}

void TestRtfReader::nestedTable()
{
    // Word's way: the inner cells' paragraphs carry \itap2, the inner row's properties come
    // after its cells, and a fallback for older readers follows.
    QTextDocument document;
    ReadRtf(R"({\rtf1\trowd\cellx4000\cellx8000\pard\intbl outer\cell)"
            R"(\pard\intbl\itap2 inner1\nestcell inner2\nestcell)"
            R"({\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow}{\nonesttables\par})"
            R"(\pard\intbl\itap1 below inner\cell\row\pard after\par})",
            document);
    const QList<QTextTable *> tables = Tables(*document.rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0]->rows(), 1);
    QCOMPARE(tables[0]->columns(), 2);
    const QList<QTextTable *> inner = Tables(*tables[0]);
    QCOMPARE(inner.size(), 1);
    QCOMPARE(inner[0]->columns(), 2);
    QCOMPARE(CellText(inner[0], 0, 1), u"inner2"_qs);
    // An outer row stays on one line in the plain text: a tab separates the outer cells, and
    // within a cell spaces join the inner cells and the paragraph below them. The \par in
    // \nonesttables must add nothing.
    QCOMPARE(DocumentToPlainText(document), u"\nouter\tinner1 inner2 below inner\nafter"_qs);
}

// The numbers are edges, not widths. The first column is 1000 wide and the second 4000 - 1000 =
// 3000, so they get 25 and 75 percent of the total.
void TestRtfReader::columnWidthsFromCellEdges()
{
    QTextDocument document;
    ReadRtf(R"({\rtf1\trowd\cellx1000\cellx4000\pard\intbl a\cell b\cell\row\pard})", document);
    const QList<QTextTable *> tables = Tables(*document.rootFrame());
    QCOMPARE(tables.size(), 1);
    const QList<QTextLength> widths = tables[0]->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0], QTextLength(QTextLength::PercentageLength, 25));
    QCOMPARE(widths[1], QTextLength(QTextLength::PercentageLength, 75));
}

void TestRtfReader::cellsBeyondTheColumnLimitJoinTheLastCell()
{
    RtfReadLimits limits;
    limits.tables.maxColumns = 2;
    QTextDocument document;
    const RtfReadResult result =
        ReadRtf(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell c\cell d\cell\row\pard})",
                document, limits);
    // Reading still counts as complete, because the text of the extra cells is moved into the last
    // column and not dropped.
    QVERIFY(result.complete);
    const QList<QTextTable *> tables = Tables(*document.rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0]->columns(), 2);
    QCOMPARE(DocumentToPlainText(document), u"\na\tb c d\n"_qs);
}

// With two cells a row, 40 cells allow at most 20 of the 30 rows. The checks leave the exact
// stopping row open: the first rows must be there and the last must not. The text after the table
// is missing too, since the limit ends the reading and not just the table.
void TestRtfReader::cellLimitEndsReading()
{
    RtfReadLimits limits;
    limits.tables.maxCells = 40;
    QByteArray rtf = R"({\rtf1 )";
    for (int row = 0; row < 30; ++row)
        rtf += QByteArray(R"(\trowd\cellx1000\cellx2000\pard\intbl )") + "r" + QByteArray::number(row) +
               "a\\cell r" + QByteArray::number(row) + "b\\cell\\row";
    rtf += R"(\pard after})";
    QTextDocument document;
    const RtfReadResult result = ReadRtf(rtf, document, limits);
    QVERIFY(result.ok);
    QVERIFY(!result.complete);
    const QString text = DocumentToPlainText(document);
    QVERIFY(text.startsWith(u"\nr0a\tr0b\nr1a\tr1b\n"_qs));
    QVERIFY(!text.contains(u"r29"_qs));
    QVERIFY(!text.contains(u"after"_qs));
}

void TestRtfReader::pngPictureFromHex()
{
    QTextDocument document;
    const RtfReadResult result = ReadRtf(
        "{\\rtf1 before" +
            HexPicture("\\pngblip\\picw100\\pich50\\picwgoal1500\\pichgoal750", PngBytes(20, 10)) + "after}",
        document);
    QCOMPARE(result.pictures, 1);
    QCOMPARE(result.skippedPictures, 0);
    QCOMPARE(DocumentToPlainText(document), u"beforeafter"_qs);
    const QList<QTextImageFormat> images = Images(document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 100.0); // 1500 twips
    QCOMPARE(images[0].height(), 50.0);
    // The image's name is the key under which the picture was stored in the document. The stored
    // picture keeps its own 20 by 10 pixels; only the format carries the size to show it at.
    const QImage image =
        document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    QCOMPARE(image.size(), QSize(20, 10));
}

void TestRtfReader::jpegPictureFromBinary()
{
    const QByteArray jpeg = JpegBytes(16, 8);
    QTextDocument document;
    // Exactly as many bytes as \bin announces are picture data, starting after the single space.
    // If the count were off, the reader would look for the closing brace in the wrong place and
    // the x would not come out alone.
    const RtfReadResult result = ReadRtf(
        "{\\rtf1 {\\pict\\jpegblip\\bin" + QByteArray::number(jpeg.size()) + " " + jpeg + "}x}", document);
    QCOMPARE(result.pictures, 1);
    QCOMPARE(DocumentToPlainText(document), u"x"_qs);
    const QList<QTextImageFormat> images = Images(document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 16.0); // no size given: its own
}

// The scales are percentages, applied to the picture's own size as no other is given: 40 * 50% =
// 20 and 10 * 200% = 20. Mixing up the two directions would give 80 by 5.
void TestRtfReader::pictureScaling()
{
    QTextDocument document;
    ReadRtf("{\\rtf1 " + HexPicture("\\pngblip\\picscalex50\\picscaley200", PngBytes(40, 10)) + "}",
            document);
    const QList<QTextImageFormat> images = Images(document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 20.0);
    QCOMPARE(images[0].height(), 20.0);
}

void TestRtfReader::picturesNotShown_data()
{
    QTest::addColumn<QByteArray>("picture");

    QTest::newRow("metafile") << HexPicture("\\wmetafile8\\picw100\\pich100",
                                            QByteArray::fromHex("010009000003"));
    QTest::newRow("enhanced metafile") << HexPicture("\\emfblip", QByteArray::fromHex("0100000064000000"));
    QTest::newRow("device-independent bitmap") << HexPicture("\\dibitmap0", QByteArray::fromHex("28000000"));
    QTest::newRow("empty") << QByteArray("{\\pict\\pngblip}");
    // Forty bytes hold the PNG signature, the whole header chunk and the start of the next chunk.
    // The picture can be recognised and its size read, but there are no pixels to decode.
    QTest::newRow("broken PNG") << HexPicture("\\pngblip", PngBytes(8, 8).left(40));
    // Nine hex digits make four bytes and a half.
    QTest::newRow("odd digit count") << QByteArray("{\\pict\\pngblip 89504e470}");
}

void TestRtfReader::picturesNotShown()
{
    QFETCH(QByteArray, picture);

    QTextDocument document;
    const RtfReadResult result = ReadRtf("{\\rtf1 before" + picture + "after}", document);
    QCOMPARE(result.pictures, 0);
    // A picture that can't be shown must still be counted, even an empty one, so that the caller
    // can tell that something is missing.
    QCOMPARE(result.skippedPictures, 1);
    QCOMPARE(DocumentToPlainText(document), u"beforeafter"_qs);
    QVERIFY(Images(document).isEmpty());
}

void TestRtfReader::shapePictureShownOnce()
{
    // Word writes each picture twice: as a shape picture and as a metafile for old readers.
    const RtfReadResult result = [] {
        QTextDocument document;
        return ReadRtf("{\\rtf1 {\\*\\shppict" + HexPicture("\\pngblip", PngBytes(4, 4)) + "}{\\nonshppict" +
                           HexPicture("\\wmetafile8", QByteArray::fromHex("0100")) + "}}",
                       document);
    }();
    QCOMPARE(result.pictures, 1);
    // The metafile copy is hidden as a fallback and must not count as skipped, or the result would
    // report a loss although the picture is shown.
    QCOMPARE(result.skippedPictures, 0);
}

void TestRtfReader::picturePixelLimits()
{
    const QByteArray picture = HexPicture("\\pngblip", PngBytes(10, 10));
    RtfReadLimits limits;
    // The picture has 10 * 10 = 100 pixels, one more than allowed.
    limits.maxPicturePixels = 99;
    QTextDocument document;
    RtfReadResult result = ReadRtf("{\\rtf1 " + picture + "}", document, limits);
    QCOMPARE(result.pictures, 0);
    QCOMPARE(result.skippedPictures, 1);

    limits = RtfReadLimits();
    // The first picture uses up the total of 100 exactly and is still shown, so the limit itself
    // is allowed. The second finds nothing left. Resetting the limits above keeps the limit of 99
    // for a single picture from applying here as well.
    limits.maxTotalPicturePixels = 100;
    result = ReadRtf("{\\rtf1 " + picture + picture + "}", document, limits);
    QCOMPARE(result.pictures, 1);
    QCOMPARE(result.skippedPictures, 1);
}

// The bytes must begin with {\rtf itself. Even one character or blank before the brace makes the
// input something other than RTF.
void TestRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Hello");
    QTest::newRow("text before the group") << QByteArray("/{\\rtf1 x}");
    QTest::newRow("blank before the group") << QByteArray(" {\\rtf1 x}");
    QTest::newRow("control word without a group") << QByteArray("\\foobar");
    QTest::newRow("another group") << QByteArray("{\\foo x}");
}

void TestRtfReader::notRtf()
{
    QFETCH(QByteArray, bytes);

    // The document starts with text to show that a refused reading empties it too and does not
    // leave the old content standing.
    QTextDocument document(u"previous text"_qs);
    const RtfReadResult result = ReadRtf(bytes, document);
    QVERIFY(!result.ok);
    QVERIFY(document.isEmpty());
}

void TestRtfReader::replacesContentWithoutUndo()
{
    QTextDocument document;
    // Typing through a cursor records an undo step. Without one, the later check that undo is
    // unavailable would prove nothing.
    QTextCursor(&document).insertText(u"typed by the user"_qs);
    QVERIFY(document.isUndoAvailable());
    QVERIFY(ReadRtf(R"({\rtf1 new})", document).ok);
    QCOMPARE(document.toPlainText(), u"new"_qs);
    QVERIFY(!document.isUndoAvailable());
    // The history is gone, so undo can't bring back the replaced text, but recording must be on
    // for edits made after loading.
    QVERIFY(document.isUndoRedoEnabled());
}

// Supplies main() with the application object that Qt's text and image classes may need. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
