// The table of control words the reader acts on.

#include "platform/richtext/RtfKeywords.h"

#include <QByteArray>
#include <QHash>

namespace {

struct Entry {
    const char *word;
    RtfKeyword keyword;
    char16_t character;
};

using K = RtfKeyword;

constexpr Entry kEntries[] = {
    {"ansicpg", K::AnsiCodePage, 0},
    {"ansi", K::Ansi, 0},
    {"mac", K::Mac, 0},
    {"pc", K::Pc, 0},
    {"pca", K::Pca, 0},
    {"deff", K::DefaultFont, 0},
    {"uc", K::UnicodeSkip, 0},
    {"u", K::Unicode, 0},

    {"fonttbl", K::FontTable, 0},
    {"colortbl", K::ColorTable, 0},
    {"pict", K::Picture, 0},
    {"fldrslt", K::FieldResult, 0},
    {"listtext", K::ListText, 0},
    {"pntext", K::ListText, 0},
    {"shppict", K::ShapePicture, 0},
    {"nesttableprops", K::NestedTableProperties, 0},

    // Document properties, page furniture, notes, style and list definitions, field
    // instructions, index entries, bookmarks, embedded objects' data, the fallbacks written
    // for readers that do not know shapes or nested tables, and editors' private data.
    {"aftncn", K::SkippedDestination, 0},
    {"aftnsep", K::SkippedDestination, 0},
    {"aftnsepc", K::SkippedDestination, 0},
    {"annotation", K::SkippedDestination, 0},
    {"atnauthor", K::SkippedDestination, 0},
    {"atnid", K::SkippedDestination, 0},
    {"atnref", K::SkippedDestination, 0},
    {"atntime", K::SkippedDestination, 0},
    {"author", K::SkippedDestination, 0},
    {"bkmkend", K::SkippedDestination, 0},
    {"bkmkstart", K::SkippedDestination, 0},
    {"buptim", K::SkippedDestination, 0},
    {"comment", K::SkippedDestination, 0},
    {"company", K::SkippedDestination, 0},
    {"creatim", K::SkippedDestination, 0},
    {"doccomm", K::SkippedDestination, 0},
    {"docvar", K::SkippedDestination, 0},
    {"falt", K::SkippedDestination, 0},
    {"filetbl", K::SkippedDestination, 0},
    {"fldinst", K::SkippedDestination, 0},
    {"footer", K::SkippedDestination, 0},
    {"footerf", K::SkippedDestination, 0},
    {"footerl", K::SkippedDestination, 0},
    {"footerr", K::SkippedDestination, 0},
    {"footnote", K::SkippedDestination, 0},
    {"ftncn", K::SkippedDestination, 0},
    {"ftnsep", K::SkippedDestination, 0},
    {"ftnsepc", K::SkippedDestination, 0},
    {"header", K::SkippedDestination, 0},
    {"headerf", K::SkippedDestination, 0},
    {"headerl", K::SkippedDestination, 0},
    {"headerr", K::SkippedDestination, 0},
    {"info", K::SkippedDestination, 0},
    {"keywords", K::SkippedDestination, 0},
    {"listoverridetable", K::SkippedDestination, 0},
    {"listtable", K::SkippedDestination, 0},
    {"manager", K::SkippedDestination, 0},
    {"nonesttables", K::SkippedDestination, 0},
    {"nonshppict", K::SkippedDestination, 0},
    {"objclass", K::SkippedDestination, 0},
    {"objdata", K::SkippedDestination, 0},
    {"objname", K::SkippedDestination, 0},
    {"operator", K::SkippedDestination, 0},
    {"pn", K::SkippedDestination, 0},
    {"printim", K::SkippedDestination, 0},
    {"private", K::SkippedDestination, 0},
    {"revtbl", K::SkippedDestination, 0},
    {"revtim", K::SkippedDestination, 0},
    {"rxe", K::SkippedDestination, 0},
    {"stylesheet", K::SkippedDestination, 0},
    {"subject", K::SkippedDestination, 0},
    {"tc", K::SkippedDestination, 0},
    {"template", K::SkippedDestination, 0},
    {"title", K::SkippedDestination, 0},
    {"txe", K::SkippedDestination, 0},
    {"xe", K::SkippedDestination, 0},

    {"f", K::Font, 0},
    {"fcharset", K::FontCharset, 0},
    {"cpg", K::FontCodePage, 0},
    {"red", K::Red, 0},
    {"green", K::Green, 0},
    {"blue", K::Blue, 0},

    {"picwgoal", K::PictureWidthGoal, 0},
    {"pichgoal", K::PictureHeightGoal, 0},
    {"picscalex", K::PictureScaleX, 0},
    {"picscaley", K::PictureScaleY, 0},

    {"plain", K::Plain, 0},
    {"b", K::Bold, 0},
    {"i", K::Italic, 0},
    {"ul", K::Underline, 0},
    {"uld", K::Underline, 0},
    {"uldash", K::Underline, 0},
    {"uldashd", K::Underline, 0},
    {"uldashdd", K::Underline, 0},
    {"uldb", K::Underline, 0},
    {"ulhwave", K::Underline, 0},
    {"ulldash", K::Underline, 0},
    {"ulth", K::Underline, 0},
    {"ulthd", K::Underline, 0},
    {"ulthdash", K::Underline, 0},
    {"ulthdashd", K::Underline, 0},
    {"ulthdashdd", K::Underline, 0},
    {"ulthldash", K::Underline, 0},
    {"ululdbwave", K::Underline, 0},
    {"ulw", K::Underline, 0},
    {"ulwave", K::Underline, 0},
    {"ulnone", K::UnderlineNone, 0},
    {"strike", K::Strike, 0},
    {"striked", K::Strike, 0},
    {"super", K::Superscript, 0},
    {"sub", K::Subscript, 0},
    {"nosupersub", K::NoSuperSub, 0},
    {"up", K::Up, 0},
    {"dn", K::Down, 0},
    {"fs", K::FontSize, 0},
    {"cf", K::Foreground, 0},
    {"cb", K::Background, 0},
    {"chcbpat", K::Background, 0},
    {"highlight", K::Background, 0},
    {"v", K::Hidden, 0},
    {"caps", K::Caps, 0},
    {"scaps", K::SmallCaps, 0},

    {"pard", K::ParagraphDefault, 0},
    {"ql", K::AlignLeft, 0},
    {"qr", K::AlignRight, 0},
    {"qc", K::AlignCenter, 0},
    {"qj", K::AlignJustify, 0},
    {"li", K::LeftIndent, 0},
    {"ri", K::RightIndent, 0},
    {"fi", K::FirstLineIndent, 0},
    {"sb", K::SpaceBefore, 0},
    {"sa", K::SpaceAfter, 0},
    {"tx", K::TabStop, 0},
    {"intbl", K::InTable, 0},
    {"itap", K::NestingLevel, 0},

    {"par", K::Paragraph, 0},
    {"line", K::Line, 0},
    {"tab", K::Tab, 0},
    {"sect", K::SoftBreak, 0},
    {"page", K::SoftBreak, 0},
    {"column", K::SoftBreak, 0},
    {"cell", K::Cell, 0},
    {"nestcell", K::NestedCell, 0},
    {"row", K::Row, 0},
    {"nestrow", K::NestedRow, 0},
    {"trowd", K::RowDefaults, 0},
    {"cellx", K::CellBoundary, 0},

    {"bullet", K::Character, u'\u2022'},
    {"emdash", K::Character, u'\u2014'},
    {"endash", K::Character, u'\u2013'},
    {"emspace", K::Character, u'\u2003'},
    {"enspace", K::Character, u'\u2002'},
    {"qmspace", K::Character, u'\u2005'},
    {"lquote", K::Character, u'\u2018'},
    {"rquote", K::Character, u'\u2019'},
    {"ldblquote", K::Character, u'\u201C'},
    {"rdblquote", K::Character, u'\u201D'},
    {"zwj", K::Character, u'\u200D'},
    {"zwnj", K::Character, u'\u200C'},
    {"zwbo", K::Character, u'\u200B'},
    {"ltrmark", K::Character, u'\u200E'},
    {"rtlmark", K::Character, u'\u200F'},
};

QHash<QByteArray, RtfKeywordInfo> buildTable()
{
    QHash<QByteArray, RtfKeywordInfo> table;
    for (const Entry &entry : kEntries)
        table.insert(QByteArray(entry.word), RtfKeywordInfo{entry.keyword, entry.character});
    return table;
}

} // namespace

RtfKeywordInfo LookUpKeyword(QByteArrayView word)
{
    static const QHash<QByteArray, RtfKeywordInfo> table = buildTable();
    return table.value(QByteArray::fromRawData(word.data(), word.size()));
}
