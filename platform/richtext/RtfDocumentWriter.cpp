// Writes the content of an RTF document into a QTextDocument.

#include "platform/richtext/RtfDocumentWriter.h"

#include <QTextDocument>
#include <QTextTableFormat>

#include <algorithm>

namespace {

// Rows are added to a table in batches of at most this many cells (see startRow).
constexpr int kMaxSpareCells = 2048;

// Qt adds a column cell by cell, in time that grows with the table's size, so only tables up
// to this many cells gain columns; in a bigger one a row's extra cells join its last cell.
constexpr int kMaxCellsToWiden = 4096;

// A table costs Qt about as much memory as a dozen cells, so opening one counts as this many
// against the document's cell limit.
constexpr int kCellsPerTable = 16;

// Documents of ordinary length keep a block for each paragraph; only beyond this many blocks
// are paragraphs joined.
constexpr int kBlocksBeforeJoining = 4096;
// The most paragraphs, and about the most characters, joined into one block: enough to make
// the number of blocks small, few enough for an edit to lay the block out again at once.
constexpr int kMaxJoinedParagraphs = 256;
constexpr qsizetype kMaxJoinedLength = 8192;

bool sameParagraphFormat(const RtfParagraphFormat &a, const RtfParagraphFormat &b)
{
    return a.alignment == b.alignment && a.leftIndent == b.leftIndent && a.rightIndent == b.rightIndent &&
           a.firstLineIndent == b.firstLineIndent && a.spaceBefore == b.spaceBefore &&
           a.spaceAfter == b.spaceAfter && a.tabStops == b.tabStops && a.inTable == b.inTable &&
           a.nesting == b.nesting;
}

// Paragraphs of this format look the same as lines of one block: nothing marks where one
// paragraph ends and the next begins.
bool joinable(const RtfParagraphFormat &format)
{
    return format.TableLevel() == 0 && format.firstLineIndent == 0 && format.spaceBefore <= 0 &&
           format.spaceAfter <= 0 && !(format.alignment & Qt::AlignJustify);
}

} // namespace

RtfDocumentWriter::RtfDocumentWriter(QTextDocument &document, const RtfTableLimits &limits)
    : cursor_(&document), limits_(limits)
{
}

void RtfDocumentWriter::InsertText(const QString &text, const QTextCharFormat &format,
                                   const RtfParagraphFormat &paragraph)
{
    if (!prepareContent(paragraph, format))
        return;
    append(text, format);
    paragraphHasContent_ = true;
}

void RtfDocumentWriter::InsertImage(const QTextImageFormat &image, const RtfParagraphFormat &paragraph)
{
    if (!prepareContent(paragraph, QTextCharFormat()))
        return;
    flush();
    cursor_.insertImage(image);
    ++blockLength_;
    paragraphHasContent_ = true;
}

void RtfDocumentWriter::EndParagraph(const RtfParagraphFormat &paragraph, const QTextCharFormat &format)
{
    if (!prepareContent(paragraph, format))
        return;
    applyBlockFormat(paragraph);
    breakPending_ = true;
    breakFormat_ = format;
}

void RtfDocumentWriter::SoftBreak(const RtfParagraphFormat &paragraph, const QTextCharFormat &format)
{
    if (paragraphHasContent_ && !breakPending_)
        EndParagraph(paragraph, format);
}

void RtfDocumentWriter::EndCell(int level, const RtfParagraphFormat &paragraph)
{
    // The cell belongs to the table at `level`, even if its paragraph did not say so.
    RtfParagraphFormat inCell = paragraph;
    inCell.nesting = std::clamp(level, 1, limits_.maxNesting);
    if (!prepareContent(inCell, QTextCharFormat()))
        return;
    applyBlockFormat(inCell);
    tables_.back().cellEnded = true;
}

void RtfDocumentWriter::EndRow(int level)
{
    flush();
    level = std::clamp(level, 1, limits_.maxNesting);
    if (cellLimitReached_ || int(tables_.size()) < level)
        return;
    while (int(tables_.size()) > level)
        closeTable();
    tables_.back().rowOpen = false;
    tables_.back().cellEnded = false;
    breakPending_ = false;
}

void RtfDocumentWriter::Finish(const RtfParagraphFormat &paragraph)
{
    flush();
    if (!cellLimitReached_ && !breakPending_ && paragraphHasContent_)
        applyBlockFormat(paragraph);
    for (ActiveTable &open : tables_)
        trimRows(open);
}

bool RtfDocumentWriter::prepareContent(const RtfParagraphFormat &paragraph, const QTextCharFormat &format)
{
    if (cellLimitReached_)
        return false;
    const int level = std::min(paragraph.TableLevel(), limits_.maxNesting);
    // Outside tables the cursor only ever moves forward through the text it writes.
    if (level > 0 || !tables_.empty()) {
        flush();
        if (!enterLevel(level))
            return false;
    }
    if (breakPending_) {
        if (canJoinBlock(paragraph))
            joinBlock();
        else
            startBlock(format);
        breakPending_ = false;
        paragraphHasContent_ = false;
    }
    return true;
}

bool RtfDocumentWriter::canJoinBlock(const RtfParagraphFormat &paragraph) const
{
    return blockParagraph_ && tables_.empty() && cursor_.document()->blockCount() >= kBlocksBeforeJoining &&
           joinable(paragraph) && sameParagraphFormat(*blockParagraph_, paragraph) &&
           blockParagraphs_ < kMaxJoinedParagraphs && blockLength_ < kMaxJoinedLength;
}

// The paragraph ended by the pending \par ends in a line separator of its mark's format instead.
void RtfDocumentWriter::joinBlock()
{
    if (runText_.isEmpty() || breakFormat_ == runFormat_) {
        lastSeparator_ = cursor_.position() + int(runText_.size());
    } else {
        flush();
        lastSeparator_ = cursor_.position();
    }
    append(QString(QChar::LineSeparator), breakFormat_);
    ++blockParagraphs_;
}

void RtfDocumentWriter::startBlock(const QTextCharFormat &format)
{
    flush();
    cursor_.insertBlock(QTextBlockFormat(), format);
    enteredBlock();
}

void RtfDocumentWriter::enteredBlock()
{
    blockParagraph_.reset();
    blockParagraphs_ = 1;
    blockLength_ = 0;
    lastSeparator_ = -1;
}

void RtfDocumentWriter::splitOffLastParagraph()
{
    flush();
    QTextCursor separator(cursor_.document());
    separator.setPosition(lastSeparator_);
    separator.setPosition(lastSeparator_ + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat mark = separator.charFormat();
    separator.removeSelectedText();
    separator.insertBlock(ToBlockFormat(*blockParagraph_), mark);
    enteredBlock();
}

void RtfDocumentWriter::append(const QString &text, const QTextCharFormat &format)
{
    if (!runText_.isEmpty() && !(format == runFormat_))
        flush();
    if (runText_.isEmpty())
        runFormat_ = format;
    runText_ += text;
    blockLength_ += text.size();
}

void RtfDocumentWriter::flush()
{
    if (runText_.isEmpty())
        return;
    cursor_.insertText(runText_, runFormat_);
    runText_.clear();
}

bool RtfDocumentWriter::enterLevel(int level)
{
    while (int(tables_.size()) > level)
        closeTable();
    // A table nested deeper goes into the current cell of the table around it.
    if (!tables_.empty() && !positionInCell(tables_.back()))
        return false;
    while (int(tables_.size()) < level) {
        if (!reserveCells(kCellsPerTable + definedColumns()))
            return false;
        openTable();
    }
    return true;
}

bool RtfDocumentWriter::positionInCell(ActiveTable &open)
{
    if (!open.rowOpen)
        return startRow(open);
    if (open.cellEnded)
        return nextCell(open);
    return true;
}

void RtfDocumentWriter::openTable()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    // Shares of the width rather than the document's absolute widths, so that a table laid
    // out for a page still fits a narrow window.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(columnWidths());
    // The table follows the paragraph that the pending \par ended, with nothing between.
    breakPending_ = false;
    QTextTable *table = cursor_.insertTable(1, definedColumns(), format);
    cursor_ = table->cellAt(0, 0).firstCursorPosition();
    enteredBlock();
    tables_.push_back({table});
    paragraphHasContent_ = false;
}

void RtfDocumentWriter::closeTable()
{
    QTextTable *table = tables_.back().table;
    trimRows(tables_.back());
    // Qt keeps a paragraph after every table, inside the enclosing cell for a nested one.
    cursor_ = table->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    enteredBlock();
    tables_.pop_back();
    breakPending_ = false;
    paragraphHasContent_ = false;
}

bool RtfDocumentWriter::startRow(ActiveTable &open)
{
    if (!reserveCells(open.table->columns()))
        return false;
    // Qt works out a table's whole grid again after each change of its rows, so adding rows
    // one at a time would take time growing with the square of their number. Rows are added
    // in growing batches instead, and those left over are removed when the table ends; the
    // batches stay small enough for that removal, which is slow for many cells, to be quick.
    if (open.row + 1 >= open.table->rows()) {
        const int mostRows = std::max(1, kMaxSpareCells / open.table->columns());
        open.table->appendRows(std::clamp(open.table->rows(), 1, mostRows));
    }
    ++open.row;
    open.column = 0;
    open.rowOpen = true;
    open.cellEnded = false;
    cursor_ = open.table->cellAt(open.row, 0).firstCursorPosition();
    enteredBlock();
    breakPending_ = false;
    paragraphHasContent_ = false;
    return true;
}

void RtfDocumentWriter::trimRows(ActiveTable &open)
{
    const int spare = open.table->rows() - (open.row + 1);
    if (spare > 0)
        open.table->removeRows(open.row + 1, spare);
}

bool RtfDocumentWriter::nextCell(ActiveTable &open)
{
    open.cellEnded = false;
    if (open.column + 1 >= open.table->columns()) {
        const int columns = open.table->columns();
        if (columns >= limits_.maxColumns || open.table->rows() * columns > kMaxCellsToWiden) {
            // Cells beyond what the table can take go on as paragraphs of the row's last cell.
            cursor_ = open.table->cellAt(open.row, open.column).lastCursorPosition();
            enteredBlock();
            breakPending_ = true;
            return true;
        }
        if (!reserveCells(open.table->rows()))
            return false;
        open.table->appendColumns(1);
        // The row definition did not foresee this column; let Qt share the width out.
        QTextTableFormat format = open.table->format();
        format.clearColumnWidthConstraints();
        open.table->setFormat(format);
    }
    ++open.column;
    cursor_ = open.table->cellAt(open.row, open.column).firstCursorPosition();
    enteredBlock();
    breakPending_ = false;
    paragraphHasContent_ = false;
    return true;
}

bool RtfDocumentWriter::reserveCells(qint64 count)
{
    if (cells_ + count > limits_.maxCells) {
        cellLimitReached_ = true;
        return false;
    }
    cells_ += count;
    return true;
}

void RtfDocumentWriter::DefineCell(int rightEdge)
{
    if (int(cellEdges_.size()) < limits_.maxColumns)
        cellEdges_.push_back(rightEdge);
}

int RtfDocumentWriter::definedColumns() const
{
    return std::max(int(cellEdges_.size()), 1);
}

QList<QTextLength> RtfDocumentWriter::columnWidths() const
{
    QList<QTextLength> widths;
    if (cellEdges_.empty())
        return widths;
    const qint64 total = qint64(cellEdges_.back()) - std::min(cellEdges_.front(), 0);
    int left = std::min(cellEdges_.front(), 0);
    for (int edge : cellEdges_) {
        // Edges out of order come only from broken files; the columns then share equally.
        if (edge <= left || total <= 0)
            return {};
        widths.append(QTextLength(QTextLength::PercentageLength, 100.0 * (edge - left) / total));
        left = edge;
    }
    return widths;
}

void RtfDocumentWriter::applyBlockFormat(const RtfParagraphFormat &paragraph)
{
    // A joined paragraph whose format changed before its end becomes a block of its own.
    if (blockParagraphs_ > 1 && !sameParagraphFormat(*blockParagraph_, paragraph))
        splitOffLastParagraph();
    if (blockParagraph_ && sameParagraphFormat(*blockParagraph_, paragraph))
        return;
    cursor_.setBlockFormat(ToBlockFormat(paragraph));
    blockParagraph_ = paragraph;
}
