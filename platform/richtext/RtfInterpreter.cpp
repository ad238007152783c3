// The meaning of RTF tokens: groups, destinations, formatting, text and its code pages.

#include "platform/richtext/RtfInterpreter.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Symbol fonts address their glyphs as U+F020 to U+F0FF in \u, the byte plus F000.
bool isSymbolFontCode(char32_t c)
{
    return c >= 0xF020 && c <= 0xF0FF;
}

// Control characters other than the tab would show as boxes or break the layout.
bool isShown(char32_t c)
{
    return c >= 0x20 || c == u'\t';
}

} // namespace

RtfInterpreter::RtfInterpreter(QTextDocument &document, const RtfReadLimits &limits)
    : document_(document), limits_(limits), fonts_(limits.maxFonts), colors_(limits.maxColors),
      writer_(document, limits.tables)
{
}

RtfReadResult RtfInterpreter::Run(QByteArrayView bytes)
{
    result_.ok = true;
    RtfTokenizer tokenizer(bytes);
    bool closed = false;
    for (RtfToken token = tokenizer.Next(); token.kind != RtfToken::Kind::End; token = tokenizer.Next()) {
        if (!dispatch(token)) {
            closed = true;
            break;
        }
        if (writer_.CellLimitReached())
            break;
    }
    if (!stack_.empty())
        flushText();
    writer_.Finish(stack_.empty() ? lastParagraph_ : currentGroup().paragraph);
    result_.complete = closed && !cutShort_ && !writer_.CellLimitReached();
    return result_;
}

bool RtfInterpreter::dispatch(const RtfToken &token)
{
    if (skippedDepth_ > 0) {
        skipToken(token);
    } else if (ignorableNext_ && token.kind != RtfToken::Kind::ControlWord) {
        // \* must be followed by the destination's word; without one, the group is unknown.
        skipGroup();
        skipToken(token);
    } else {
        switch (token.kind) {
        case RtfToken::Kind::GroupStart:
            openGroup();
            break;
        case RtfToken::Kind::GroupEnd:
            closeGroup();
            break;
        case RtfToken::Kind::ControlWord:
            onControlWord(token);
            break;
        case RtfToken::Kind::ControlSymbol:
            onControlSymbol(token.symbol);
            break;
        case RtfToken::Kind::Text:
            onText(token.data);
            break;
        case RtfToken::Kind::HexByte:
            onHexByte(token.byte);
            break;
        case RtfToken::Kind::Binary:
            onBinary(token.data);
            break;
        case RtfToken::Kind::End:
            break;
        }
    }
    return skippedDepth_ > 0 || !stack_.empty();
}

void RtfInterpreter::skipToken(const RtfToken &token)
{
    if (token.kind == RtfToken::Kind::GroupStart)
        ++skippedDepth_;
    else if (token.kind == RtfToken::Kind::GroupEnd)
        --skippedDepth_;
}

void RtfInterpreter::openGroup()
{
    if (!stack_.empty())
        flushText();
    fallbackToSkip_ = 0;
    ignorableNext_ = false;
    if (int(stack_.size()) >= limits_.maxGroupDepth) {
        cutShort_ = true;
        skippedDepth_ = 1;
        return;
    }
    stack_.push_back(stack_.empty() ? GroupState() : currentGroup());
}

void RtfInterpreter::closeGroup()
{
    flushText();
    fallbackToSkip_ = 0;
    ignorableNext_ = false;
    if (picture_ && stack_.size() == pictureDepth_)
        endPicture();
    if (currentGroup().destination == Destination::FontTable) {
        fonts_.EndFont();
        tablesChanged();
    }
    if (stack_.size() == 1)
        lastParagraph_ = currentGroup().paragraph;
    stack_.pop_back();
}

void RtfInterpreter::skipGroup()
{
    flushText();
    ignorableNext_ = false;
    if (picture_ && stack_.size() == pictureDepth_)
        picture_.reset();
    if (stack_.size() == 1)
        lastParagraph_ = currentGroup().paragraph;
    stack_.pop_back();
    skippedDepth_ = 1;
}

void RtfInterpreter::onControlWord(const RtfToken &token)
{
    const RtfKeywordInfo info = LookUpKeyword(token.word);
    if (info.keyword == RtfKeyword::Unicode && !ignorableNext_) {
        onUnicode(token.parameter);
        return;
    }
    // A control word, even an unknown one, is not one of the characters after \u that stand
    // in for it; those are text.
    fallbackToSkip_ = 0;
    if (info.keyword == RtfKeyword::Unknown && !ignorableNext_)
        return;
    flushText();
    if (ignorableNext_) {
        ignorableNext_ = false;
        if (!onDestinationWord(info.keyword))
            skipGroup();
        return;
    }
    if (onDestinationWord(info.keyword) || onDocumentWord(info.keyword, token.hasParameter, token.parameter))
        return;
    switch (currentGroup().destination) {
    case Destination::FontTable:
        onFontTableWord(info.keyword, token.parameter);
        break;
    case Destination::ColorTable:
        onColorTableWord(info.keyword, token.parameter);
        break;
    case Destination::Picture:
        onPictureWord(info.keyword, token.parameter);
        break;
    case Destination::Body:
        onBodyWord(info, token.hasParameter, token.parameter);
        break;
    }
}

bool RtfInterpreter::onDestinationWord(RtfKeyword keyword)
{
    GroupState &state = currentGroup();
    switch (keyword) {
    case RtfKeyword::SkippedDestination:
        skipGroup();
        return true;
    case RtfKeyword::FontTable:
        state.destination = Destination::FontTable;
        return true;
    case RtfKeyword::ColorTable:
        state.destination = Destination::ColorTable;
        return true;
    case RtfKeyword::Picture:
        beginPicture();
        return true;
    case RtfKeyword::ListText:
        state.listText = true;
        return true;
    // A field's result, a shape's picture and a nested row's properties are read as they come.
    case RtfKeyword::FieldResult:
    case RtfKeyword::ShapePicture:
    case RtfKeyword::NestedTableProperties:
        return true;
    default:
        return false;
    }
}

bool RtfInterpreter::onDocumentWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    switch (keyword) {
    case RtfKeyword::AnsiCodePage:
        // A code page that cannot be decoded (\ansicpg0 is seen) leaves the one in force.
        if (hasParameter && decoder_.IsSupported(parameter))
            documentCodePage_ = parameter;
        return true;
    case RtfKeyword::Ansi:
        documentCodePage_ = kWesternCodePage;
        return true;
    case RtfKeyword::Mac:
        documentCodePage_ = 10000;
        return true;
    case RtfKeyword::Pc:
        documentCodePage_ = 437;
        return true;
    case RtfKeyword::Pca:
        documentCodePage_ = 850;
        return true;
    case RtfKeyword::DefaultFont:
        defaultFont_ = hasParameter ? parameter : -1;
        tablesChanged();
        return true;
    case RtfKeyword::UnicodeSkip:
        currentGroup().unicodeSkip = std::max(parameter, 0);
        return true;
    default:
        return false;
    }
}

void RtfInterpreter::onFontTableWord(RtfKeyword keyword, int parameter)
{
    tablesChanged();
    switch (keyword) {
    case RtfKeyword::Font:
        fonts_.BeginFont(parameter);
        break;
    case RtfKeyword::FontCharset:
        fonts_.SetCharset(parameter);
        break;
    case RtfKeyword::FontCodePage:
        fonts_.SetCodePage(parameter);
        break;
    default:
        break;
    }
}

void RtfInterpreter::onColorTableWord(RtfKeyword keyword, int parameter)
{
    tablesChanged();
    switch (keyword) {
    case RtfKeyword::Red:
        colors_.SetRed(parameter);
        break;
    case RtfKeyword::Green:
        colors_.SetGreen(parameter);
        break;
    case RtfKeyword::Blue:
        colors_.SetBlue(parameter);
        break;
    default:
        break;
    }
}

void RtfInterpreter::onPictureWord(RtfKeyword keyword, int parameter)
{
    if (!picture_)
        return;
    switch (keyword) {
    case RtfKeyword::PictureWidthGoal:
        picture_->SetWidthGoal(parameter);
        break;
    case RtfKeyword::PictureHeightGoal:
        picture_->SetHeightGoal(parameter);
        break;
    case RtfKeyword::PictureScaleX:
        picture_->SetScaleX(parameter);
        break;
    case RtfKeyword::PictureScaleY:
        picture_->SetScaleY(parameter);
        break;
    default:
        break;
    }
}

void RtfInterpreter::onBodyWord(const RtfKeywordInfo &info, bool hasParameter, int parameter)
{
    GroupState &state = currentGroup();
    if (ApplyCharacterWord(state.character, info.keyword, hasParameter, parameter) ||
        ApplyParagraphWord(state.paragraph, info.keyword, hasParameter, parameter))
        return;
    const RtfParagraphFormat &paragraph = state.paragraph;
    switch (info.keyword) {
    case RtfKeyword::Paragraph:
        writer_.EndParagraph(paragraph, currentCharFormat());
        break;
    case RtfKeyword::SoftBreak:
        writer_.SoftBreak(paragraph, currentCharFormat());
        break;
    case RtfKeyword::Line:
        appendCharacter(QChar::LineSeparator);
        break;
    case RtfKeyword::Tab:
        appendCharacter(u'\t');
        break;
    case RtfKeyword::Character:
        appendCharacter(info.character);
        break;
    case RtfKeyword::Cell:
        writer_.EndCell(1, paragraph);
        break;
    case RtfKeyword::NestedCell:
        writer_.EndCell(std::max(paragraph.TableLevel(), 2), paragraph);
        break;
    case RtfKeyword::Row:
        writer_.EndRow(1);
        break;
    case RtfKeyword::NestedRow:
        writer_.EndRow(std::max(paragraph.TableLevel(), 2));
        break;
    case RtfKeyword::RowDefaults:
        writer_.ClearCellDefinitions();
        break;
    case RtfKeyword::CellBoundary:
        writer_.DefineCell(hasParameter ? parameter : 0);
        break;
    default:
        break;
    }
}

void RtfInterpreter::onControlSymbol(char symbol)
{
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        if (!skipFallback())
            onText(QByteArrayView(&symbol, 1));
        return;
    }
    if (symbol == '~' || symbol == '_') {
        if (!skipFallback() && currentGroup().destination == Destination::Body)
            appendCharacter(symbol == '~' ? u'\u00A0' : u'\u2011');
        return;
    }
    fallbackToSkip_ = 0;
    if (symbol == '*') {
        ignorableNext_ = true;
    } else if (symbol == '\n' && currentGroup().destination == Destination::Body) {
        flushText();
        writer_.EndParagraph(currentGroup().paragraph, currentCharFormat());
    }
}

void RtfInterpreter::onText(QByteArrayView bytes)
{
    const qsizetype skipped = std::min<qsizetype>(fallbackToSkip_, bytes.size());
    fallbackToSkip_ -= int(skipped);
    bytes = bytes.sliced(skipped);
    if (bytes.isEmpty())
        return;
    switch (currentGroup().destination) {
    case Destination::Picture:
        if (picture_)
            picture_->AddHexDigits(bytes);
        break;
    case Destination::ColorTable:
        colors_.AddText(bytes);
        tablesChanged();
        break;
    default:
        resolveSurrogate();
        pendingBytes_.append(bytes);
        break;
    }
}

void RtfInterpreter::onHexByte(unsigned char byte)
{
    if (skipFallback())
        return;
    const char c = static_cast<char>(byte);
    onText(QByteArrayView(&c, 1));
}

void RtfInterpreter::onBinary(QByteArrayView bytes)
{
    if (skipFallback())
        return;
    if (currentGroup().destination == Destination::Picture && picture_)
        picture_->AddBinary(bytes);
}

void RtfInterpreter::onUnicode(int parameter)
{
    fallbackToSkip_ = 0;
    // Writers give \u as a signed 16-bit number; some give larger code points as they are.
    const long long code = parameter < 0 ? parameter + 65536LL : parameter;
    if (code >= 0 && code <= 0x10FFFF)
        appendCharacter(static_cast<char32_t>(code));
    else
        appendCharacter(kReplacement);
    fallbackToSkip_ = currentGroup().unicodeSkip;
}

void RtfInterpreter::appendCharacter(char32_t character)
{
    if (currentGroup().destination == Destination::Picture ||
        currentGroup().destination == Destination::ColorTable)
        return;
    if (highSurrogate_ && isLowSurrogate(character)) {
        decodePendingBytes();
        pendingText_ += QChar(highSurrogate_);
        pendingText_ += QChar(char16_t(character));
        highSurrogate_ = 0;
        return;
    }
    resolveSurrogate();
    if (isHighSurrogate(character)) {
        highSurrogate_ = char16_t(character);
        return;
    }
    if (isLowSurrogate(character))
        character = kReplacement;
    if (isSymbolFontCode(character) && currentCodePage() == kSymbolCodePage) {
        const char byte = static_cast<char>(character - 0xF000);
        onText(QByteArrayView(&byte, 1));
        return;
    }
    if (!isShown(character))
        return;
    decodePendingBytes();
    pendingText_ += QString::fromUcs4(&character, 1);
}

void RtfInterpreter::resolveSurrogate()
{
    if (!highSurrogate_)
        return;
    highSurrogate_ = 0;
    decodePendingBytes();
    pendingText_ += QChar(kReplacement);
}

bool RtfInterpreter::skipFallback()
{
    if (fallbackToSkip_ <= 0)
        return false;
    --fallbackToSkip_;
    return true;
}

void RtfInterpreter::decodePendingBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    const int codePage = currentCodePage();
    QString text;
    if (codePage == kSymbolCodePage && currentGroup().listText) {
        // A bullet drawn from a symbol font: show it as the bullet it stands for.
        for (char c : std::as_const(pendingBytes_))
            text += (c == ' ' || c == '\t') ? QLatin1Char(c) : QChar(u'\u2022');
    } else {
        text = decoder_.Decode(codePage, pendingBytes_);
        // List text is a number or a bullet; a bullet byte that its font's code page does
        // not know (LibreOffice gives OpenSymbol a Japanese character set) is still a bullet.
        if (currentGroup().listText)
            text.replace(QChar(kReplacement), QChar(u'\u2022'));
    }
    for (QChar c : std::as_const(text)) {
        if (isShown(c.unicode()))
            pendingText_ += c;
    }
    pendingBytes_.clear();
}

void RtfInterpreter::flushText()
{
    resolveSurrogate();
    decodePendingBytes();
    if (pendingText_.isEmpty())
        return;
    const GroupState &state = currentGroup();
    if (state.destination == Destination::FontTable) {
        fonts_.AddNameText(pendingText_);
        tablesChanged();
    } else if (state.destination == Destination::Body && !state.character.hidden)
        writer_.InsertText(pendingText_, currentCharFormat(), state.paragraph);
    pendingText_.clear();
}

int RtfInterpreter::currentCodePage() const
{
    const GroupState &state = currentGroup();
    if (state.destination == Destination::FontTable)
        return fonts_.PendingCodePage() ? fonts_.PendingCodePage() : documentCodePage_;
    const int number = state.character.font >= 0 ? state.character.font : defaultFont_;
    const RtfFont *font = fonts_.Find(number);
    return (font && font->codePage) ? font->codePage : documentCodePage_;
}

QTextCharFormat RtfInterpreter::currentCharFormat()
{
    const RtfCharacterFormat &format = currentGroup().character;
    if (charFormatCached_ && format == cachedCharacter_)
        return cachedCharFormat_;
    cachedCharFormat_ =
        ToCharFormat(format, fonts_.Find(format.font >= 0 ? format.font : defaultFont_), colors_);
    cachedCharacter_ = format;
    charFormatCached_ = true;
    return cachedCharFormat_;
}

void RtfInterpreter::beginPicture()
{
    if (picture_)
        return; // a picture inside a picture is just more of its data
    currentGroup().destination = Destination::Picture;
    picture_ = std::make_unique<RtfPicture>();
    pictureDepth_ = stack_.size();
}

void RtfInterpreter::endPicture()
{
    const std::unique_ptr<RtfPicture> picture = std::move(picture_);
    const qint64 allowed = std::min(limits_.maxPicturePixels, limits_.maxTotalPicturePixels - picturePixels_);
    const QImage image = DecodePicture(picture->Data(), allowed);
    if (image.isNull()) {
        ++result_.skippedPictures;
        return;
    }
    picturePixels_ += qint64(image.width()) * image.height();
    const QString name = QStringLiteral("rtf-picture:%1").arg(++result_.pictures);
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    const QSizeF size = picture->DisplaySize(image);
    format.setWidth(size.width());
    format.setHeight(size.height());
    writer_.InsertImage(format, currentGroup().paragraph);
}
