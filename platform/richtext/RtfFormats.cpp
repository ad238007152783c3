// Character and paragraph properties of RTF and their Qt formats.

#include "platform/richtext/RtfFormats.h"

#include "platform/richtext/RtfColors.h"
#include "platform/richtext/RtfFonts.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// A toggle such as \b is on without a parameter and off with \b0.
bool toggle(bool hasParameter, int parameter)
{
    return !hasParameter || parameter != 0;
}

// Word's own limits: font sizes up to 1638 points, indents within about 22 inches. Values
// outside them come only from broken files and would make layout meaningless.
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxIndent = 31680;
constexpr size_t kMaxTabStops = 64;

// QTextDocument keeps each distinct format once and finds it by a hash that leaves out some
// properties (font family lists, tab positions); a document with thousands of fonts or tab
// settings would make every insertion compare against all formats with the same hash. A
// number derived from all the RTF properties keeps the hashes of different formats apart.
// The seed is chosen afresh for each run, so no document can aim at equal numbers.
constexpr int kFormatKeyProperty = QTextFormat::UserProperty + 1;

int characterKey(const RtfCharacterFormat &format, const RtfFont *font)
{
    return int(qHashMulti(QHashSeed::globalSeed(), format.bold, format.italic, format.underline,
                          format.strike, format.hidden, int(format.capitalization), int(format.position),
                          format.halfPoints, format.foreground, format.background,
                          font ? font->name : QString()));
}

int paragraphKey(const RtfParagraphFormat &format)
{
    return int(qHashMulti(QHashSeed::globalSeed(), int(format.alignment), format.leftIndent,
                          format.rightIndent, format.firstLineIndent, format.spaceBefore, format.spaceAfter,
                          qHashRange(format.tabStops.begin(), format.tabStops.end())));
}

int indent(int twips)
{
    return std::clamp(twips, -kMaxIndent, kMaxIndent);
}

// Text documents measure in pixels at 96 per inch; a twip is 1/1440 inch.
qreal twipsToPixels(int twips)
{
    return twips / 15.0;
}

} // namespace

bool ApplyCharacterWord(RtfCharacterFormat &format, RtfKeyword keyword, bool hasParameter, int parameter)
{
    using Position = RtfCharacterFormat::Position;
    const bool on = toggle(hasParameter, parameter);
    switch (keyword) {
    case RtfKeyword::Plain:
        format = RtfCharacterFormat();
        return true;
    case RtfKeyword::Bold:
        format.bold = on;
        return true;
    case RtfKeyword::Italic:
        format.italic = on;
        return true;
    case RtfKeyword::Underline:
        format.underline = on;
        return true;
    case RtfKeyword::UnderlineNone:
        format.underline = false;
        return true;
    case RtfKeyword::Strike:
        format.strike = on;
        return true;
    case RtfKeyword::Hidden:
        format.hidden = on;
        return true;
    case RtfKeyword::Superscript:
        format.position = Position::Superscript;
        return true;
    case RtfKeyword::Subscript:
        format.position = Position::Subscript;
        return true;
    case RtfKeyword::NoSuperSub:
        format.position = Position::Normal;
        return true;
    case RtfKeyword::Up:
        format.position = (hasParameter && parameter == 0) ? Position::Normal : Position::Superscript;
        return true;
    case RtfKeyword::Down:
        format.position = (hasParameter && parameter == 0) ? Position::Normal : Position::Subscript;
        return true;
    case RtfKeyword::Caps:
        format.capitalization = on ? QFont::AllUppercase : QFont::MixedCase;
        return true;
    case RtfKeyword::SmallCaps:
        format.capitalization = on ? QFont::SmallCaps : QFont::MixedCase;
        return true;
    case RtfKeyword::Font:
        format.font = hasParameter ? parameter : -1;
        return true;
    case RtfKeyword::FontSize:
        format.halfPoints = hasParameter ? std::clamp(parameter, 0, kMaxHalfPoints) : 0;
        return true;
    case RtfKeyword::Foreground:
        format.foreground = hasParameter ? parameter : -1;
        return true;
    case RtfKeyword::Background:
        // Entry 0 here means "no highlight", whatever colour the table's first entry has.
        format.background = (hasParameter && parameter > 0) ? parameter : -1;
        return true;
    default:
        return false;
    }
}

bool ApplyParagraphWord(RtfParagraphFormat &format, RtfKeyword keyword, bool hasParameter, int parameter)
{
    const int value = hasParameter ? parameter : 0;
    switch (keyword) {
    case RtfKeyword::ParagraphDefault:
        format = RtfParagraphFormat();
        return true;
    case RtfKeyword::AlignLeft:
        format.alignment = Qt::AlignLeft;
        return true;
    case RtfKeyword::AlignRight:
        format.alignment = Qt::AlignRight;
        return true;
    case RtfKeyword::AlignCenter:
        format.alignment = Qt::AlignHCenter;
        return true;
    case RtfKeyword::AlignJustify:
        format.alignment = Qt::AlignJustify;
        return true;
    case RtfKeyword::LeftIndent:
        format.leftIndent = indent(value);
        return true;
    case RtfKeyword::RightIndent:
        format.rightIndent = indent(value);
        return true;
    case RtfKeyword::FirstLineIndent:
        format.firstLineIndent = indent(value);
        return true;
    case RtfKeyword::SpaceBefore:
        format.spaceBefore = indent(value);
        return true;
    case RtfKeyword::SpaceAfter:
        format.spaceAfter = indent(value);
        return true;
    case RtfKeyword::TabStop:
        if (format.tabStops.size() < kMaxTabStops)
            format.tabStops.push_back(indent(value));
        return true;
    case RtfKeyword::InTable:
        format.inTable = true;
        return true;
    case RtfKeyword::NestingLevel:
        format.nesting = std::max(value, 0);
        return true;
    default:
        return false;
    }
}

QTextCharFormat ToCharFormat(const RtfCharacterFormat &format, const RtfFont *font,
                             const RtfColorTable &colors)
{
    QTextCharFormat result;
    if (format.bold)
        result.setFontWeight(QFont::Bold);
    if (format.italic)
        result.setFontItalic(true);
    if (format.underline)
        result.setFontUnderline(true);
    if (format.strike)
        result.setFontStrikeOut(true);
    if (format.capitalization != QFont::MixedCase)
        result.setFontCapitalization(format.capitalization);
    if (format.position == RtfCharacterFormat::Position::Superscript)
        result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.position == RtfCharacterFormat::Position::Subscript)
        result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (format.halfPoints > 0)
        result.setFontPointSize(format.halfPoints / 2.0);
    if (font && !font->name.isEmpty())
        result.setFontFamilies({font->name});
    if (const std::optional<QColor> color = colors.Find(format.foreground))
        result.setForeground(*color);
    if (const std::optional<QColor> color = colors.Find(format.background))
        result.setBackground(*color);
    result.setProperty(kFormatKeyProperty, characterKey(format, font));
    return result;
}

namespace {

QList<QTextOption::Tab> tabPositions(const RtfParagraphFormat &format, int left, int firstLine)
{
    // Qt measures tab positions from where the first line starts, RTF from the area's edge.
    // A hanging first line has a tab stop where the other lines start, as in word
    // processors: that is where the text after a list's number or bullet goes.
    const int firstLineStart = left + firstLine;
    std::vector<int> stops;
    for (int stop : format.tabStops) {
        if (stop > firstLineStart)
            stops.push_back(stop - firstLineStart);
    }
    if (firstLine < 0)
        stops.push_back(-firstLine);
    std::sort(stops.begin(), stops.end());
    QList<QTextOption::Tab> tabs;
    for (int stop : stops)
        tabs.append(QTextOption::Tab(twipsToPixels(stop), QTextOption::LeftTab));
    return tabs;
}

} // namespace

QTextBlockFormat ToBlockFormat(const RtfParagraphFormat &format)
{
    QTextBlockFormat result;
    result.setAlignment(format.alignment);
    // A negative left indent would put text outside the area; the first line may hang
    // left of the others, but not beyond the area's edge either.
    const int left = std::max(format.leftIndent, 0);
    const int firstLine = std::max(format.firstLineIndent, -left);
    result.setLeftMargin(twipsToPixels(left));
    result.setRightMargin(twipsToPixels(std::max(format.rightIndent, 0)));
    result.setTextIndent(twipsToPixels(firstLine));
    const QList<QTextOption::Tab> tabs = tabPositions(format, left, firstLine);
    if (!tabs.isEmpty())
        result.setTabPositions(tabs);
    result.setProperty(kFormatKeyProperty, paragraphKey(format));
    result.setTopMargin(twipsToPixels(std::max(format.spaceBefore, 0)));
    result.setBottomMargin(twipsToPixels(std::max(format.spaceAfter, 0)));
    return result;
}
