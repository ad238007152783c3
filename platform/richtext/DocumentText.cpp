// The plain text view of a QTextDocument.

#include "platform/richtext/DocumentText.h"

#include <QStringList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

void appendFrame(const QTextFrame &frame, QStringList &lines);

QString blockText(const QTextBlock &block)
{
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter); // a picture
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// A cell's paragraphs, and the rows of any table nested in it, run together on one line.
QString cellText(const QTextTableCell &cell)
{
    QStringList lines;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *frame = it.currentFrame())
            appendFrame(*frame, lines);
        else
            lines.append(blockText(it.currentBlock()));
    }
    QString text = lines.join(u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text.trimmed();
}

void appendTable(const QTextTable &table, QStringList &lines)
{
    for (int row = 0; row < table.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // A cell merged into its neighbour is part of that neighbour's text.
            if (cell.row() == row && cell.column() == column)
                cells.append(cellText(cell));
        }
        lines.append(cells.join(u'\t'));
    }
}

void appendFrame(const QTextFrame &frame, QStringList &lines)
{
    if (const auto *table = qobject_cast<const QTextTable *>(&frame)) {
        appendTable(*table, lines);
        return;
    }
    for (auto it = frame.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame())
            appendFrame(*child, lines);
        else
            lines.append(blockText(it.currentBlock()));
    }
}

} // namespace

QString DocumentToPlainText(const QTextDocument &document)
{
    QStringList lines;
    appendFrame(*document.rootFrame(), lines);
    return lines.join(u'\n');
}
