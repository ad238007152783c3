/*
 * Turns a register into PDF bytes by laying it out twice over heights measured once. PdfRegister's
 * constructor measures each block, PageCount runs the layout without a painter just to count page
 * breaks, and Draw runs it again with one, so both passes break at the same places and the total
 * in each footer is right. A running y, in 1/300 inch from the top margin, passes through the
 * layout methods; breakFor resets it, and grid lines collect in lines_ until the page is left.
 */
#include "RegisterPdf.h"

#include "RegisterFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kResolution = 300;

double mm(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

// Sizes are in points, so a font measures differently on another device: 8 points are about 33
// units at 300 per inch. The metrics are therefore built with the writer as their device.
QFont font(double points, bool bold = false)
{
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(points);
    chosen.setBold(bold);
    return chosen;
}

// The heights of everything on the pages, measured once; the pages are then laid out twice
// from them, to count the pages and to draw them.
struct MeasuredTable {
    std::vector<double> left; // of each column, and the right edge last
    double headingHeight = 0; // 0 without a heading
    double headerHeight = 0;
    std::vector<double> rows;
    std::vector<bool> wrapped; // per row: some cell needs more than one line
};

class PdfRegister {
public:
    // The writer needs its resolution and page layout set beforehand, since its size and the font
    // metrics are read here once. The 8 mm below bottom_ hold the footer: a 2 mm gap and a 6 mm
    // line.
    PdfRegister(const RegisterDocument &document, QPdfWriter &writer)
        : document_(document), writer_(writer), text_(font(8)), bold_(font(8, true)),
          heading_(font(10, true)), title_(font(12, true)), paragraph_(font(10)),
          textMetrics_(text_, &writer), boldMetrics_(bold_, &writer), width_(writer.width()),
          bottom_(writer.height() - mm(8))
    {
        measure();
    }

    // A null painter makes layOut move y and count breaks without drawing. The certifying page
    // adds one: three pages of blocks then give 4.
    int PageCount()
    {
        pages_ = 1;
        layOut(nullptr);
        return pages_ + (document_.certifyingPage.isEmpty() ? 0 : 1);
    }

    // `pageCount` has to be the result of PageCount, because it is printed before the later pages
    // are laid out. The footer prints pages_, so the certifying page gets its footer before the
    // count moves on.
    void Draw(QPainter &painter, int pageCount)
    {
        pageCount_ = pageCount;
        pages_ = 1;
        if (!document_.certifyingPage.isEmpty()) {
            painter.setFont(font(12));
            painter.drawText(QRectF(mm(20), mm(40), width_ - mm(40), bottom_ - mm(40)), Qt::TextWordWrap,
                             document_.certifyingPage.arg(pageCount));
            footer(painter);
            writer_.newPage();
            ++pages_;
        }
        // breakFor writes the footer of each page it leaves, so the last page still needs its own
        // afterwards.
        layOut(&painter);
        footer(painter);
    }

private:
    static constexpr double kPad = 6; // around a cell's text, in device units (0.5 mm)

    double textHeight(const QFont &chosen, const QString &text, double width) const
    {
        return QFontMetricsF(chosen, &writer_)
            .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text)
            .height();
    }

    // Lines break between words, and inside a word only when it is wider than its column
    // ("педагогические" in a narrow column of the КСУ).
    static int wrapping(const QFontMetricsF &metrics, const QString &text, double width)
    {
        // One word that is too wide switches the whole text to breaking anywhere: at a width of
        // 100, a word of 130 does so even among short ones. Measuring and drawing both ask here,
        // so drawn lines match the measured height.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > width)
                return Qt::TextWrapAnywhere;
        return Qt::TextWordWrap;
    }

    // `wrapped` is set to true here but not cleared, so calls for the cells of a row gather one
    // answer; the caller clears it before each row. The 1e9 leaves the height unlimited.
    double cellHeight(const QFontMetricsF &metrics, const QString &text, double width, bool &wrapped) const
    {
        if (!text.contains(u'\n') && metrics.horizontalAdvance(text) <= width)
            return metrics.height();
        wrapped = true;
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), wrapping(metrics, text, width), text).height();
    }

    // Each block adds an entry to both vectors, so layOut can use one block index for either. The
    // gaps below the title (4 mm) and a paragraph (3 mm) are part of the stored heights.
    void measure()
    {
        titleHeight_ = document_.title.isEmpty() ? 0 : textHeight(title_, document_.title, width_) + mm(4);
        for (const DocumentBlock &block : document_.blocks) {
            if (const auto *paragraph = std::get_if<DocumentParagraph>(&block)) {
                paragraphs_.push_back(
                    textHeight(paragraphFont(*paragraph), paragraph->text, paragraphWidth(*paragraph)) +
                    mm(3));
                tables_.emplace_back();
                continue;
            }
            paragraphs_.push_back(0);
            tables_.push_back(measureTable(std::get<DocumentTable>(block)));
        }
    }

    MeasuredTable measureTable(const DocumentTable &table) const
    {
        MeasuredTable measured;
        std::vector<double> widths = table.widths;
        // A column without a width gets a share of 1, and surplus widths are dropped. Shares {1,
        // 3} on a width of 2000 give the edges 0, 500 and 2000.
        widths.resize(size_t(table.columns.size()), 1);
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        double x = 0;
        for (const double share : widths) {
            measured.left.push_back(x);
            x += share / total * width_;
        }
        measured.left.push_back(width_);
        if (!table.heading.isEmpty())
            measured.headingHeight = textHeight(heading_, table.heading, width_) + mm(2);
        bool wrapped = false;
        for (int c = 0; c < int(table.columns.size()); ++c)
            measured.headerHeight =
                std::max(measured.headerHeight,
                         cellHeight(boldMetrics_, table.columns[c], cellWidth(measured, c), wrapped));
        measured.headerHeight += 2 * kPad;
        measured.rows.reserve(table.rows.size());
        // The totals are the last rows: of 10 rows with 2 totals, rows 8 and 9 are bold. They are
        // measured in bold as well, because bold text can need more lines.
        const int firstTotal = int(table.rows.size()) - table.totalRows;
        for (int r = 0; r < int(table.rows.size()); ++r) {
            const QFontMetricsF &metrics = r >= firstTotal ? boldMetrics_ : textMetrics_;
            const QStringList &row = table.rows[size_t(r)];
            double height = metrics.height();
            wrapped = false;
            // A short row leaves its remaining columns blank, and cells beyond the last column are
            // ignored; drawRow does the same.
            for (int c = 0; c < int(row.size()) && c < int(table.columns.size()); ++c)
                height = std::max(height, cellHeight(metrics, row[c], cellWidth(measured, c), wrapped));
            measured.rows.push_back(height + 2 * kPad);
            measured.wrapped.push_back(wrapped);
        }
        return measured;
    }

    // The right edge stored last in `left` makes column + 1 valid for the last column too. Between
    // the edges 0 and 500 the text gets 500 - 12 = 488.
    static double cellWidth(const MeasuredTable &table, int column)
    {
        return table.left[size_t(column) + 1] - table.left[size_t(column)] - 2 * kPad;
    }

    QFont paragraphFont(const DocumentParagraph &paragraph) const
    {
        return paragraph.style == DocumentParagraph::Style::Heading ? heading_ : paragraph_;
    }

    double paragraphWidth(const DocumentParagraph &paragraph) const
    {
        return paragraph.style == DocumentParagraph::Style::Right ? width_ * 0.4 : width_;
    }

    // Moves to a new page when `height` does not fit below `y`; false when it fits.
    bool breakFor(QPainter *painter, double &y, double height)
    {
        // At y == 0 another page would give no more room, so a block taller than the page is
        // placed there instead of breaking again.
        if (y + height <= bottom_ || y == 0)
            return false;
        if (painter) {
            // The gathered lines and the footer belong to the page being left, so both go out
            // before newPage and before pages_ grows. The footer changes the painter's font, so
            // what is drawn next must set its own.
            flushLines(*painter);
            footer(*painter);
            writer_.newPage();
        }
        ++pages_;
        y = 0;
        return true;
    }

    void layOut(QPainter *painter)
    {
        double y = 0;
        if (titleHeight_ > 0) {
            if (painter) {
                painter->setFont(title_);
                painter->drawText(QRectF(0, 0, width_, titleHeight_), Qt::AlignHCenter | Qt::TextWordWrap,
                                  document_.title);
            }
            y = titleHeight_;
        }
        for (size_t b = 0; b < document_.blocks.size(); ++b) {
            if (const auto *paragraph = std::get_if<DocumentParagraph>(&document_.blocks[b])) {
                // A height of bottom_ + 1 cannot fit, which forces the new page. At the top of a
                // page breakFor still declines, so no blank page appears.
                breakFor(painter, y, paragraph->newPage ? bottom_ + 1 : paragraphs_[b]);
                if (painter)
                    drawParagraph(*painter, *paragraph, y, paragraphs_[b]);
                y += paragraphs_[b];
                continue;
            }
            layOutTable(painter, std::get<DocumentTable>(document_.blocks[b]), tables_[b], y);
            y += mm(4);
        }
        if (painter)
            flushLines(*painter);
    }

    void drawParagraph(QPainter &painter, const DocumentParagraph &paragraph, double y, double height)
    {
        painter.setFont(paragraphFont(paragraph));
        const double width = paragraphWidth(paragraph);
        const Qt::Alignment align =
            paragraph.style == DocumentParagraph::Style::Heading ? Qt::AlignHCenter : Qt::AlignLeft;
        // A Right paragraph is a block at the right edge whose text stays left-aligned: on a width
        // of 2000 it starts at 1200 and is 800 wide.
        painter.drawText(QRectF(width_ - width, y, width, height), int(align) | Qt::TextWordWrap,
                         paragraph.text);
    }

    void layOutTable(QPainter *painter, const DocumentTable &table, const MeasuredTable &measured, double &y)
    {
        const double firstRow = measured.rows.empty() ? 0 : measured.rows.front();
        // Heading, header and first row are asked for together, so that neither heading nor header
        // is left alone at the foot of a page.
        breakFor(painter, y, measured.headingHeight + measured.headerHeight + firstRow);
        if (measured.headingHeight > 0) {
            if (painter) {
                painter->setFont(heading_);
                painter->drawText(QRectF(0, y, width_, measured.headingHeight), Qt::TextWordWrap,
                                  table.heading);
            }
            y += measured.headingHeight;
        }
        drawHeader(painter, table, measured, y);
        const int firstTotal = int(table.rows.size()) - table.totalRows;
        for (int r = 0; r < int(table.rows.size()); ++r) {
            const double height = measured.rows[size_t(r)];
            if (breakFor(painter, y, height))
                drawHeader(painter, table, measured, y);
            if (painter)
                drawRow(*painter, table, measured, r, r >= firstTotal, y, height);
            y += height;
        }
    }

    void drawHeader(QPainter *painter, const DocumentTable &table, const MeasuredTable &measured, double &y)
    {
        // Without a painter only y moves, so the counting pass allows for repeated headers too.
        if (painter) {
            painter->setFont(bold_);
            for (int c = 0; c < int(table.columns.size()); ++c)
                painter->drawText(QRectF(measured.left[size_t(c)] + kPad, y + kPad, cellWidth(measured, c),
                                         measured.headerHeight - 2 * kPad),
                                  Qt::AlignHCenter | Qt::AlignVCenter |
                                      wrapping(boldMetrics_, table.columns[c], cellWidth(measured, c)),
                                  table.columns[c]);
            gridLines(measured, y, measured.headerHeight, true);
        }
        y += measured.headerHeight;
    }

    void drawRow(QPainter &painter, const DocumentTable &table, const MeasuredTable &measured, int r,
                 bool total, double y, double height)
    {
        const QFontMetricsF &metrics = total ? boldMetrics_ : textMetrics_;
        painter.setFont(total ? bold_ : text_);
        const QStringList &row = table.rows[size_t(r)];
        const bool wrapped = measured.wrapped[size_t(r)];
        for (int c = 0; c < int(row.size()) && c < int(table.columns.size()); ++c) {
            const QString &cell = row[c];
            if (cell.isEmpty())
                continue;
            const bool right = std::find(table.rightColumns.begin(), table.rightColumns.end(), c) !=
                               table.rightColumns.end();
            const double left = measured.left[size_t(c)] + kPad, width = cellWidth(measured, c);
            if (cell.size() == 1 && cell == u'"') {
                painter.drawText(QPointF(left + (width - metrics.horizontalAdvance(cell)) / 2,
                                         y + kPad + metrics.ascent()),
                                 cell);
            } else if (wrapped && metrics.horizontalAdvance(cell) > width) {
                painter.drawText(QRectF(left, y + kPad, width, height - 2 * kPad),
                                 int(right ? Qt::AlignRight : Qt::AlignLeft) | wrapping(metrics, cell, width),
                                 cell);
            } else {
                // Drawing at a point takes the text's baseline, hence the ascent added to the top
                // of the cell.
                const double x = right ? left + width - metrics.horizontalAdvance(cell) : left;
                painter.drawText(QPointF(x, y + kPad + metrics.ascent()), cell);
            }
        }
        gridLines(measured, y, height, false);
    }

    // The lines of a page are gathered and drawn together, which PDF output does far faster.
    void gridLines(const MeasuredTable &measured, double y, double height, bool top)
    {
        // Only a header draws a top line. A row's upper line is the lower line of what stands
        // above it, and the table's part on each page begins with a header.
        if (top)
            lines_.append(QLineF(0, y, width_, y));
        lines_.append(QLineF(0, y + height, width_, y + height));
        for (const double x : measured.left)
            lines_.append(QLineF(x, y, x, y + height));
    }

    void flushLines(QPainter &painter)
    {
        if (lines_.isEmpty())
            return;
        QPen pen(Qt::black);
        pen.setWidthF(mm(0.15));
        painter.setPen(pen);
        painter.drawLines(lines_);
        lines_.clear();
    }

    void footer(QPainter &painter)
    {
        painter.setFont(text_);
        painter.drawText(QRectF(0, bottom_ + mm(2), width_, mm(6)), Qt::AlignHCenter,
                         QStringLiteral("%1 из %2").arg(pages_).arg(pageCount_));
    }

    const RegisterDocument &document_;
    QPdfWriter &writer_;
    QFont text_, bold_, heading_, title_, paragraph_;
    QFontMetricsF textMetrics_, boldMetrics_;
    double width_, bottom_;
    double titleHeight_ = 0;
    std::vector<double> paragraphs_;    // per block; 0 for a table
    std::vector<MeasuredTable> tables_; // per block; empty for a paragraph
    QList<QLineF> lines_;
    int pages_ = 1, pageCount_ = 0;
};

} // namespace

QByteArray RegisterPdfBytes(const RegisterDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The scope ends the painter and then the writer before the buffer is read, since the PDF
        // is complete only once painting has ended.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Томарий"));
        writer.setTitle(document.title);
        // The margins are left, top, right, bottom. Portrait leaves 180 by 275 mm, of which the
        // blocks get 267 mm in height.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(20, 12, 10, 10), QPageLayout::Millimeter));
        PdfRegister pdf(document, writer);
        const int pages = pdf.PageCount();
        QPainter painter(&writer);
        pdf.Draw(painter, pages);
    }
    return buffer.data();
}

void WriteRegisterPdf(const RegisterDocument &document, const QString &path)
{
    // The whole PDF is built in memory before the file helper is called, so a failure while
    // drawing leaves no partial file.
    WriteNewDocumentFile(path, RegisterPdfBytes(document), DocumentAccess(document));
}
