#pragma once
// Writes what the RTF reader finds into a QTextDocument: runs of formatted text, paragraph
// ends, pictures, and tables made of rows and cells, nested as deep as the document nests them
// (up to a limit). Paragraph ends are written lazily, so a document's final \par does not
// leave an empty paragraph behind and a table follows its preceding paragraph directly.
//
// Qt spends microseconds on each block of a document, so a file of millions of short paragraphs
// would take seconds to read and to lay out. Text of one format is therefore inserted in whole
// runs, and beyond the first few thousand blocks, a run of paragraphs that share a plain format
// (no first-line indent, no space before or after, not justified, outside tables) goes into one
// block, up to a few hundred lines, each paragraph ending in a line separator: it looks the
// same and its text reads the same.

#include "platform/richtext/RtfFormats.h"

#include <QTextCursor>
#include <QTextTable>

#include <optional>
#include <vector>

class QTextDocument;

struct RtfTableLimits {
    int maxNesting = 8;  // tables nested deeper are written into the deepest one allowed
    int maxColumns = 64; // a row's further cells join its last cell
    // Cells of all tables, each table counting as a few more; past it, reading stops.
    qint64 maxCells = 100000;
};

class RtfDocumentWriter {
public:
    RtfDocumentWriter(QTextDocument &document, const RtfTableLimits &limits);

    void InsertText(const QString &text, const QTextCharFormat &format, const RtfParagraphFormat &paragraph);
    void InsertImage(const QTextImageFormat &image, const RtfParagraphFormat &paragraph);
    // \par: ends the paragraph; the next content starts a new one.
    void EndParagraph(const RtfParagraphFormat &paragraph, const QTextCharFormat &format);
    // \page, \sect, \column: end the paragraph only if it holds something.
    void SoftBreak(const RtfParagraphFormat &paragraph, const QTextCharFormat &format);

    // \trowd and \cellxN: the right edges of the row's cells in twips, which give the next
    // table its first columns and their shares of the width.
    void ClearCellDefinitions() { cellEdges_.clear(); }
    void DefineCell(int rightEdge);
    // \cell and \row end a cell and a row of the table at `level` (1 for \cell and \row,
    // 2 or more for \nestcell and \nestrow).
    void EndCell(int level, const RtfParagraphFormat &paragraph);
    void EndRow(int level);

    // Gives the last paragraph its format, if no \par did.
    void Finish(const RtfParagraphFormat &paragraph);

    // Whether the document needed more table cells than allowed; nothing more is written then.
    bool CellLimitReached() const { return cellLimitReached_; }

private:
    struct ActiveTable {
        QTextTable *table = nullptr;
        int row = 0; // the row being written; rows below it are spare ones, still empty
        int column = 0;
        bool rowOpen = true;    // false after \row, until the next row's content
        bool cellEnded = false; // after \cell, until the next cell's content
    };

    // Moves the cursor to where content at the paragraph's table level goes, opening and
    // closing tables, rows and cells as needed, and starts the pending new paragraph, whose
    // mark takes `format`. False once the cell limit is reached.
    bool prepareContent(const RtfParagraphFormat &paragraph, const QTextCharFormat &format);
    bool enterLevel(int level);
    // Moves into the cell that the table's next content belongs to: after \row a new row,
    // after \cell the next cell.
    bool positionInCell(ActiveTable &open);
    void openTable();
    void closeTable();
    bool startRow(ActiveTable &open);
    void trimRows(ActiveTable &open);
    bool nextCell(ActiveTable &open);
    bool reserveCells(qint64 count);
    void applyBlockFormat(const RtfParagraphFormat &paragraph);
    // Text waits in runText_ while it keeps one format, and goes into the document in one piece.
    void append(const QString &text, const QTextCharFormat &format);
    void flush();
    bool canJoinBlock(const RtfParagraphFormat &paragraph) const;
    void joinBlock();
    void startBlock(const QTextCharFormat &format);
    // The cursor is in a block whose paragraphs this writer did not join.
    void enteredBlock();
    // Turns the last paragraph joined into the block into a block of its own.
    void splitOffLastParagraph();
    int definedColumns() const;
    QList<QTextLength> columnWidths() const;

    QTextCursor cursor_;
    std::vector<ActiveTable> tables_;
    RtfTableLimits limits_;
    std::vector<int> cellEdges_;
    qint64 cells_ = 0;
    bool cellLimitReached_ = false;
    bool breakPending_ = false; // the current paragraph was ended by \par
    bool paragraphHasContent_ = false;
    QTextCharFormat breakFormat_; // of the pending \par's paragraph mark

    QString runText_;
    QTextCharFormat runFormat_;
    // The current block: the paragraph format set on it, if this writer set one, how many
    // paragraphs it holds and how long it is, and where the last of them starts.
    std::optional<RtfParagraphFormat> blockParagraph_;
    int blockParagraphs_ = 1;
    qsizetype blockLength_ = 0;
    int lastSeparator_ = -1;
};
