#pragma once
// Character and paragraph properties as RTF keeps them in each group, the control words
// that change them, and the Qt text formats they come out as.

#include "platform/richtext/RtfKeywords.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

class RtfColorTable;
struct RtfFont;

struct RtfCharacterFormat {
    enum class Position { Normal, Superscript, Subscript };

    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    QFont::Capitalization capitalization = QFont::MixedCase;
    Position position = Position::Normal;
    int font = -1;       // font number; -1: the document's default font (\deff)
    int halfPoints = 0;  // \fs; 0: not given, the text takes the size of the control's font
    int foreground = -1; // colour table indexes; -1: none given
    int background = -1;

    bool operator==(const RtfCharacterFormat &) const = default;
};

struct RtfParagraphFormat {
    Qt::Alignment alignment = Qt::AlignLeft;
    // In twips, as RTF gives them.
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<int> tabStops; // \tx, from the left edge of the text area
    bool inTable = false;      // \intbl
    int nesting = 0;           // \itap

    // How deep in tables the paragraph stands: 0 outside any table, 1 in a cell of a table,
    // 2 in a table nested in a cell, and so on.
    int TableLevel() const { return std::max(nesting, inTable ? 1 : 0); }
};

// Apply a control word to the properties; false when the word is not of that kind.
bool ApplyCharacterWord(RtfCharacterFormat &format, RtfKeyword keyword, bool hasParameter, int parameter);
bool ApplyParagraphWord(RtfParagraphFormat &format, RtfKeyword keyword, bool hasParameter, int parameter);

// `font` is the entry the format's font number names, if the table has it.
QTextCharFormat ToCharFormat(const RtfCharacterFormat &format, const RtfFont *font,
                             const RtfColorTable &colors);
QTextBlockFormat ToBlockFormat(const RtfParagraphFormat &format);
