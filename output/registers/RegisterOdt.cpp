/*
 * Builds a rich-text document from a register's blocks and has Qt turn it into OpenDocument bytes
 * in memory. One cursor moves forward through the document: the title comes first, then each block
 * becomes paragraphs or a table, and every call leaves the cursor at the end for the next. The
 * file is created only after the conversion has succeeded, so a failure there leaves nothing on
 * disk.
 */
#include "RegisterOdt.h"

#include "RegisterFile.h"
#include "platform/failure/Exception.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>
#include <numeric>

namespace {

QTextCharFormat chars(double points, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Appends to a document it does not own, which must outlive it. The calls depend on their order,
// since each writes where the last one ended.
class OdtRegister {
public:
    explicit OdtRegister(QTextDocument &document) : cursor_(&document) {}

    void Paragraph(const QString &text, Qt::Alignment align, const QTextCharFormat &format,
                   double leftIndent = 0, bool newPage = false)
    {
        QTextBlockFormat block;
        // A break before the very first paragraph is dropped, as it has no page to end.
        if (newPage && !first_)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        block.setAlignment(align);
        block.setBottomMargin(6);
        block.setLeftMargin(leftIndent);
        // A new QTextDocument already has one empty block. The first paragraph takes it over;
        // inserting another would leave a blank line at the top.
        if (first_)
            cursor_.setBlockFormat(block);
        else
            cursor_.insertBlock(block);
        first_ = false;
        cursor_.insertText(text, format);
    }

    void Table(const DocumentTable &table)
    {
        if (!table.heading.isEmpty())
            Paragraph(table.heading, Qt::AlignLeft, chars(10, true));
        const int columns = int(table.columns.size());
        QTextTableFormat format;
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setHeaderRowCount(1);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // Missing widths count as 1 and surplus ones are cut, so there is one for each column.
        std::vector<double> widths = table.widths;
        widths.resize(size_t(columns), 1);
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        QList<QTextLength> constraints;
        // Shares become percentages of the table: widths 3, 1, 1, 1 add up to 6, so the first
        // column gets 50 and the others about 16.7 each.
        for (const double share : widths)
            constraints.append(QTextLength(QTextLength::PercentageLength, share / total * 100));
        format.setColumnWidthConstraints(constraints);
        // One row more than the data, for the headings in row 0.
        QTextTable *text = cursor_.insertTable(int(table.rows.size()) + 1, columns, format);
        const QTextCharFormat plain = chars(8, false), bold = chars(8, true);
        for (int c = 0; c < columns; ++c)
            fill(text, 0, c, table.columns[c], bold, Qt::AlignHCenter);
        // With 10 rows and 1 total this is 9, so only the last row is bold; with no totals it is
        // 10, which no row reaches.
        const int firstTotal = int(table.rows.size()) - table.totalRows;
        for (int r = 0; r < int(table.rows.size()); ++r) {
            const QStringList &row = table.rows[size_t(r)];
            // A row shorter than the headings leaves its remaining cells blank, and cells beyond
            // them are ignored.
            for (int c = 0; c < columns && c < int(row.size()); ++c) {
                const bool right = std::find(table.rightColumns.begin(), table.rightColumns.end(), c) !=
                                   table.rightColumns.end();
                // A lone quotation mark is the ditto mark and is centred, even in a right-aligned
                // column.
                fill(text, r + 1, c, row[c], r >= firstTotal ? bold : plain,
                     row[c] == u'"' ? Qt::AlignHCenter
                     : right        ? Qt::AlignRight
                                    : Qt::AlignLeft);
            }
        }
        // insertTable leaves the cursor in the first cell; without this move the next paragraph
        // would land inside the table.
        cursor_.movePosition(QTextCursor::End);
    }

private:
    static void fill(QTextTable *table, int row, int column, const QString &text,
                     const QTextCharFormat &format, Qt::Alignment align)
    {
        QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
        // Starts from the cell's present format, so only the alignment changes.
        QTextBlockFormat block = cell.blockFormat();
        block.setAlignment(align);
        cell.setBlockFormat(block);
        cell.insertText(text, format);
    }

    QTextCursor cursor_;
    bool first_ = true;
};

} // namespace

QByteArray RegisterOdtBytes(const RegisterDocument &document)
{
    QTextDocument text;
    OdtRegister odt(text);
    if (!document.title.isEmpty())
        odt.Paragraph(document.title, Qt::AlignHCenter, chars(12, true));
    for (const DocumentBlock &block : document.blocks) {
        if (const auto *paragraph = std::get_if<DocumentParagraph>(&block)) {
            using Style = DocumentParagraph::Style;
            const bool right = paragraph->style == Style::Right;
            // The "УТВЕРЖДАЮ" block stands at the right, its lines flush left inside it.
            bool newPage = paragraph->newPage;
            // Each line becomes a paragraph, an empty one included, so "a\n\nb" gives three.
            for (const QString &line : paragraph->text.split(u'\n')) {
                odt.Paragraph(line, paragraph->style == Style::Heading ? Qt::AlignHCenter : Qt::AlignLeft,
                              chars(10, paragraph->style == Style::Heading), right ? 300 : 0, newPage);
                // Only the first line may break the page, or each line of a letter would start a
                // new one.
                newPage = false;
            }
            continue;
        }
        odt.Table(std::get<DocumentTable>(block));
        odt.Paragraph(QString(), Qt::AlignLeft, chars(8, false));
    }
    // The ODF writer closes the device it is given, so it writes into a buffer of its own.
    QBuffer buffer;
    // A buffer has no file name to tell the format from, so it is named here.
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&text))
        throw Exception(QStringLiteral("Не удалось записать документ в формате OpenDocument."));
    return buffer.data();
}

void WriteRegisterOdt(const RegisterDocument &document, const QString &path)
{
    WriteNewDocumentFile(path, RegisterOdtBytes(document), DocumentAccess(document));
}
