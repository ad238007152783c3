// The plain text view of a document: paragraphs and line breaks as lines, table rows as
// lines with tab-separated cells, nested tables and merged cells within their cell, and
// pictures left out.

#include "platform/richtext/DocumentText.h"

#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

class TestDocumentText : public QObject {
    Q_OBJECT

private slots:
    void paragraphsAndBreaks();
    void tables();
    void emptyDocument();
};

void TestDocumentText::paragraphsAndBreaks()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"one\u2028two\u00A0words"_qs);
    cursor.insertBlock();
    cursor.insertImage(QImage(2, 2, QImage::Format_RGB32));
    cursor.insertText(u"after picture\tand tab"_qs);
    cursor.insertBlock();
    QCOMPARE(DocumentToPlainText(document), u"one\ntwo words\nafter picture\tand tab\n"_qs);
}

void TestDocumentText::tables()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"above"_qs);
    QTextTable *table = cursor.insertTable(2, 3);
    table->cellAt(0, 0).firstCursorPosition().insertText(u"a"_qs);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(u"two\tparts"_qs);
    cell.insertBlock();
    cell.insertText(u"second paragraph"_qs);
    table->cellAt(0, 2).firstCursorPosition().insertText(u"c"_qs);
    table->mergeCells(1, 0, 1, 2);
    table->cellAt(1, 0).firstCursorPosition().insertText(u"merged"_qs);
    QTextTable *inner = table->cellAt(1, 2).firstCursorPosition().insertTable(1, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(u"x"_qs);
    inner->cellAt(0, 1).firstCursorPosition().insertText(u"y"_qs);
    QTextCursor below(&document);
    below.movePosition(QTextCursor::End);
    below.insertText(u"below"_qs);

    QCOMPARE(DocumentToPlainText(document),
             u"above\na\ttwo parts second paragraph\tc\nmerged\tx y\nbelow"_qs);
}

void TestDocumentText::emptyDocument()
{
    QTextDocument document;
    QCOMPARE(DocumentToPlainText(document), QString());
}

QTEST_MAIN(TestDocumentText)
#include "tst_documenttext.moc"
