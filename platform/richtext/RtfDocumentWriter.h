#pragma once
// Writes what the RTF reader finds into a QTextDocument: runs of formatted text, paragraph
// ends, pictures, and tables made of rows and cells, nested as deep as the document nests them
// (up to a limit). Paragraph ends are written lazily, so a document's final \par does not
// leave an empty paragraph behind and a table follows its preceding paragraph directly.

#include "platform/richtext/RtfFormats.h"

#include <QTextCursor>
#include <QTextTable>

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
    bool PrepareContent(const RtfParagraphFormat &paragraph, const QTextCharFormat &format);
    bool EnterLevel(int level);
    // Moves into the cell that the table's next content belongs to: after \row a new row,
    // after \cell the next cell.
    bool PositionInCell(ActiveTable &open);
    void OpenTable();
    void CloseTable();
    bool StartRow(ActiveTable &open);
    void TrimRows(ActiveTable &open);
    bool NextCell(ActiveTable &open);
    bool ReserveCells(qint64 count);
    void ApplyBlockFormat(const RtfParagraphFormat &paragraph);
    int DefinedColumns() const;
    QList<QTextLength> ColumnWidths() const;

    QTextCursor cursor_;
    std::vector<ActiveTable> tables_;
    RtfTableLimits limits_;
    std::vector<int> cellEdges_;
    qint64 cells_ = 0;
    bool cellLimitReached_ = false;
    bool breakPending_ = false; // the current paragraph was ended by \par
    bool paragraphHasContent_ = false;
};
