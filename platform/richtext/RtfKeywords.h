#pragma once
// The control words the reader acts on, looked up once per word by name. Words not listed
// here are ignored with their parameter, as RTF asks of a reader that does not know them.

#include <QByteArrayView>

enum class RtfKeyword {
    Unknown,
    // The document's code page and defaults.
    AnsiCodePage,
    Ansi,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    // Destinations whose text the reader uses.
    FontTable,
    ColorTable,
    Picture,
    FieldResult,
    ListText,
    ShapePicture,
    NestedTableProperties,
    // Destinations whose content is never shown.
    SkippedDestination,
    // Font table entries; \f also selects the font in text.
    Font,
    FontCharset,
    FontCodePage,
    // Colour table entries.
    Red,
    Green,
    Blue,
    // Picture properties (its kind is told by its data, whatever the document says).
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    // Character formatting.
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Superscript,
    Subscript,
    NoSuperSub,
    Up,
    Down,
    FontSize,
    Foreground,
    Background,
    Hidden,
    Caps,
    SmallCaps,
    // Paragraph formatting.
    ParagraphDefault,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    InTable,
    NestingLevel,
    // Breaks and table structure.
    Paragraph,
    Line,
    Tab,
    SoftBreak,
    Cell,
    NestedCell,
    Row,
    NestedRow,
    RowDefaults,
    CellBoundary,
    // A word that stands for one character (\emdash, \bullet, ...).
    Character,
};

struct RtfKeywordInfo {
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t character = 0; // for RtfKeyword::Character
};

RtfKeywordInfo LookUpKeyword(QByteArrayView word);
