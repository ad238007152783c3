// Help files that are not RTF: decoding their bytes (UTF-8 when valid, else Windows-1251),
// their line ends, and how the loader falls back to plain text.

#include "platform/richtext/PlainText.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void loaderFallsBackToPlainText_data();
    void loaderFallsBackToPlainText();
    void loaderReadsRtf();
};

void TestPlainText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("Help") << u"Help"_qs;
    QTest::newRow("UTF-8") << QByteArray("\xd0\x9f\xd0\xbe\xd0\xbc\xd0\xbe\xd1\x89\xd1\x8c") << u"Помощь"_qs;
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbfok") << u"ok"_qs;
    QTest::newRow("Windows-1251") << QByteArray("\xcf\xee\xec\xee\xf9\xfc") << u"Помощь"_qs;
    QTest::newRow("mostly UTF-8 but not quite reads as 1251") << QByteArray("\xd0\x9f \xcf") << u"Рџ П"_qs;
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << u"a\nb"_qs;
    QTest::newRow("lone CR") << QByteArray("a\rb\r\rc") << u"a\nb\n\nc"_qs;
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << u"a\nb\n"_qs;
    QTest::newRow("1251 with line ends") << QByteArray("\xc0\r\n\xc1") << u"А\nБ"_qs;
}

void TestPlainText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(DecodePlainText(bytes), text);
}

void TestPlainText::loaderFallsBackToPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("lines of text") << QByteArray("first\r\nsecond\nthird")
                                   << QStringList{"first", "second", "third"};
    QTest::newRow("RTF that does not start at the first byte")
        << QByteArray("/{\\rtf1 \\b x}") << QStringList{"/{\\rtf1 \\b x}"};
    QTest::newRow("Russian text") << QByteArray("\xcf\xee\xec\xee\xf9\xfc\r\n")
                                  << QStringList{u"Помощь"_qs, QString()};
}

void TestPlainText::loaderFallsBackToPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTextDocument document;
    QTextCursor(&document).insertText(u"previous"_qs);
    const RtfReadResult result = LoadTextDocument(bytes, document);
    QVERIFY(!result.ok);
    QStringList shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        shown.append(block.text());
        QVERIFY(!block.charFormat().hasProperty(QTextFormat::FontWeight)); // unformatted
    }
    QCOMPARE(shown, lines);
    QVERIFY(!document.isUndoAvailable());
}

void TestPlainText::loaderReadsRtf()
{
    QTextDocument document;
    const RtfReadResult result = LoadTextDocument("{\\rtf1 \\b bold}", document);
    QVERIFY(result.ok);
    QCOMPARE(document.toPlainText(), u"bold"_qs);
}

QTEST_APPLESS_MAIN(TestPlainText)
#include "tst_plaintext.moc"
