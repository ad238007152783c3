// The meaning of RTF tokens: groups, destinations, formatting, text and its code pages.

#include "platform/richtext/RtfInterpreter.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Symbol fonts address their glyphs as U+F020 to U+F0FF in \u, the byte plus F000.
bool IsSymbolFontCode(char32_t c)
{
    return c >= 0xF020 && c <= 0xF0FF;
}

// Control characters other than the tab would show as boxes or break the layout.
bool IsShown(char32_t c)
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
        if (!Dispatch(token)) {
            closed = true;
            break;
        }
        if (writer_.CellLimitReached())
            break;
    }
    if (!stack_.empty())
        FlushText();
    writer_.Finish(stack_.empty() ? lastParagraph_ : State().paragraph);
    result_.complete = closed && !cutShort_ && !writer_.CellLimitReached();
    return result_;
}

bool RtfInterpreter::Dispatch(const RtfToken &token)
{
    if (skippedDepth_ > 0) {
        SkipToken(token);
    } else if (ignorableNext_ && token.kind != RtfToken::Kind::ControlWord) {
        // \* must be followed by the destination's word; without one, the group is unknown.
        SkipGroup();
        SkipToken(token);
    } else {
        switch (token.kind) {
        case RtfToken::Kind::GroupStart:
            OpenGroup();
            break;
        case RtfToken::Kind::GroupEnd:
            CloseGroup();
            break;
        case RtfToken::Kind::ControlWord:
            OnControlWord(token);
            break;
        case RtfToken::Kind::ControlSymbol:
            OnControlSymbol(token.symbol);
            break;
        case RtfToken::Kind::Text:
            OnText(token.data);
            break;
        case RtfToken::Kind::HexByte:
            OnHexByte(token.byte);
            break;
        case RtfToken::Kind::Binary:
            OnBinary(token.data);
            break;
        case RtfToken::Kind::End:
            break;
        }
    }
    return skippedDepth_ > 0 || !stack_.empty();
}

void RtfInterpreter::SkipToken(const RtfToken &token)
{
    if (token.kind == RtfToken::Kind::GroupStart)
        ++skippedDepth_;
    else if (token.kind == RtfToken::Kind::GroupEnd)
        --skippedDepth_;
}

void RtfInterpreter::OpenGroup()
{
    if (!stack_.empty())
        FlushText();
    fallbackToSkip_ = 0;
    ignorableNext_ = false;
    if (int(stack_.size()) >= limits_.maxGroupDepth) {
        cutShort_ = true;
        skippedDepth_ = 1;
        return;
    }
    stack_.push_back(stack_.empty() ? GroupState() : State());
}

void RtfInterpreter::CloseGroup()
{
    FlushText();
    fallbackToSkip_ = 0;
    ignorableNext_ = false;
    if (picture_ && stack_.size() == pictureDepth_)
        EndPicture();
    if (State().destination == Destination::FontTable) {
        fonts_.EndFont();
        TablesChanged();
    }
    if (stack_.size() == 1)
        lastParagraph_ = State().paragraph;
    stack_.pop_back();
}

void RtfInterpreter::SkipGroup()
{
    FlushText();
    ignorableNext_ = false;
    if (picture_ && stack_.size() == pictureDepth_)
        picture_.reset();
    if (stack_.size() == 1)
        lastParagraph_ = State().paragraph;
    stack_.pop_back();
    skippedDepth_ = 1;
}

void RtfInterpreter::OnControlWord(const RtfToken &token)
{
    const RtfKeywordInfo info = LookUpKeyword(token.word);
    if (info.keyword == RtfKeyword::Unicode && !ignorableNext_) {
        OnUnicode(token.parameter);
        return;
    }
    // A control word, even an unknown one, is not one of the characters after \u that stand
    // in for it; those are text.
    fallbackToSkip_ = 0;
    if (info.keyword == RtfKeyword::Unknown && !ignorableNext_)
        return;
    FlushText();
    if (ignorableNext_) {
        ignorableNext_ = false;
        if (!OnDestinationWord(info.keyword))
            SkipGroup();
        return;
    }
    if (OnDestinationWord(info.keyword) || OnDocumentWord(info.keyword, token.hasParameter, token.parameter))
        return;
    switch (State().destination) {
    case Destination::FontTable:
        OnFontTableWord(info.keyword, token.parameter);
        break;
    case Destination::ColorTable:
        OnColorTableWord(info.keyword, token.parameter);
        break;
    case Destination::Picture:
        OnPictureWord(info.keyword, token.parameter);
        break;
    case Destination::Body:
        OnBodyWord(info, token.hasParameter, token.parameter);
        break;
    }
}

bool RtfInterpreter::OnDestinationWord(RtfKeyword keyword)
{
    GroupState &state = State();
    switch (keyword) {
    case RtfKeyword::SkippedDestination:
        SkipGroup();
        return true;
    case RtfKeyword::FontTable:
        state.destination = Destination::FontTable;
        return true;
    case RtfKeyword::ColorTable:
        state.destination = Destination::ColorTable;
        return true;
    case RtfKeyword::Picture:
        BeginPicture();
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

bool RtfInterpreter::OnDocumentWord(RtfKeyword keyword, bool hasParameter, int parameter)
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
        TablesChanged();
        return true;
    case RtfKeyword::UnicodeSkip:
        State().unicodeSkip = std::max(parameter, 0);
        return true;
    default:
        return false;
    }
}

void RtfInterpreter::OnFontTableWord(RtfKeyword keyword, int parameter)
{
    TablesChanged();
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

void RtfInterpreter::OnColorTableWord(RtfKeyword keyword, int parameter)
{
    TablesChanged();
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

void RtfInterpreter::OnPictureWord(RtfKeyword keyword, int parameter)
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

void RtfInterpreter::OnBodyWord(const RtfKeywordInfo &info, bool hasParameter, int parameter)
{
    GroupState &state = State();
    if (ApplyCharacterWord(state.character, info.keyword, hasParameter, parameter) ||
        ApplyParagraphWord(state.paragraph, info.keyword, hasParameter, parameter))
        return;
    const RtfParagraphFormat &paragraph = state.paragraph;
    switch (info.keyword) {
    case RtfKeyword::Paragraph:
        writer_.EndParagraph(paragraph, CurrentCharFormat());
        break;
    case RtfKeyword::SoftBreak:
        writer_.SoftBreak(paragraph, CurrentCharFormat());
        break;
    case RtfKeyword::Line:
        AppendCharacter(QChar::LineSeparator);
        break;
    case RtfKeyword::Tab:
        AppendCharacter(u'\t');
        break;
    case RtfKeyword::Character:
        AppendCharacter(info.character);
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

void RtfInterpreter::OnControlSymbol(char symbol)
{
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        if (!SkipFallback())
            OnText(QByteArrayView(&symbol, 1));
        return;
    }
    if (symbol == '~' || symbol == '_') {
        if (!SkipFallback() && State().destination == Destination::Body)
            AppendCharacter(symbol == '~' ? u'\u00A0' : u'\u2011');
        return;
    }
    fallbackToSkip_ = 0;
    if (symbol == '*') {
        ignorableNext_ = true;
    } else if (symbol == '\n' && State().destination == Destination::Body) {
        FlushText();
        writer_.EndParagraph(State().paragraph, CurrentCharFormat());
    }
}

void RtfInterpreter::OnText(QByteArrayView bytes)
{
    const qsizetype skipped = std::min<qsizetype>(fallbackToSkip_, bytes.size());
    fallbackToSkip_ -= int(skipped);
    bytes = bytes.sliced(skipped);
    if (bytes.isEmpty())
        return;
    switch (State().destination) {
    case Destination::Picture:
        if (picture_)
            picture_->AddHexDigits(bytes);
        break;
    case Destination::ColorTable:
        colors_.AddText(bytes);
        TablesChanged();
        break;
    default:
        ResolveSurrogate();
        pendingBytes_.append(bytes);
        break;
    }
}

void RtfInterpreter::OnHexByte(unsigned char byte)
{
    if (SkipFallback())
        return;
    const char c = static_cast<char>(byte);
    OnText(QByteArrayView(&c, 1));
}

void RtfInterpreter::OnBinary(QByteArrayView bytes)
{
    if (SkipFallback())
        return;
    if (State().destination == Destination::Picture && picture_)
        picture_->AddBinary(bytes);
}

void RtfInterpreter::OnUnicode(int parameter)
{
    fallbackToSkip_ = 0;
    // Writers give \u as a signed 16-bit number; some give larger code points as they are.
    const long long code = parameter < 0 ? parameter + 65536LL : parameter;
    if (code >= 0 && code <= 0x10FFFF)
        AppendCharacter(static_cast<char32_t>(code));
    else
        AppendCharacter(kReplacement);
    fallbackToSkip_ = State().unicodeSkip;
}

void RtfInterpreter::AppendCharacter(char32_t character)
{
    if (State().destination == Destination::Picture || State().destination == Destination::ColorTable)
        return;
    if (highSurrogate_ && IsLowSurrogate(character)) {
        DecodePendingBytes();
        pendingText_ += QChar(highSurrogate_);
        pendingText_ += QChar(char16_t(character));
        highSurrogate_ = 0;
        return;
    }
    ResolveSurrogate();
    if (IsHighSurrogate(character)) {
        highSurrogate_ = char16_t(character);
        return;
    }
    if (IsLowSurrogate(character))
        character = kReplacement;
    if (IsSymbolFontCode(character) && CurrentCodePage() == kSymbolCodePage) {
        const char byte = static_cast<char>(character - 0xF000);
        OnText(QByteArrayView(&byte, 1));
        return;
    }
    if (!IsShown(character))
        return;
    DecodePendingBytes();
    pendingText_ += QString::fromUcs4(&character, 1);
}

void RtfInterpreter::ResolveSurrogate()
{
    if (!highSurrogate_)
        return;
    highSurrogate_ = 0;
    DecodePendingBytes();
    pendingText_ += QChar(kReplacement);
}

bool RtfInterpreter::SkipFallback()
{
    if (fallbackToSkip_ <= 0)
        return false;
    --fallbackToSkip_;
    return true;
}

void RtfInterpreter::DecodePendingBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    const int codePage = CurrentCodePage();
    QString text;
    if (codePage == kSymbolCodePage && State().listText) {
        // A bullet drawn from a symbol font: show it as the bullet it stands for.
        for (char c : std::as_const(pendingBytes_))
            text += (c == ' ' || c == '\t') ? QLatin1Char(c) : QChar(u'\u2022');
    } else {
        text = decoder_.Decode(codePage, pendingBytes_);
        // List text is a number or a bullet; a bullet byte that its font's code page does
        // not know (LibreOffice gives OpenSymbol a Japanese character set) is still a bullet.
        if (State().listText)
            text.replace(QChar(kReplacement), QChar(u'\u2022'));
    }
    for (QChar c : std::as_const(text)) {
        if (IsShown(c.unicode()))
            pendingText_ += c;
    }
    pendingBytes_.clear();
}

void RtfInterpreter::FlushText()
{
    ResolveSurrogate();
    DecodePendingBytes();
    if (pendingText_.isEmpty())
        return;
    const GroupState &state = State();
    if (state.destination == Destination::FontTable) {
        fonts_.AddNameText(pendingText_);
        TablesChanged();
    } else if (state.destination == Destination::Body && !state.character.hidden)
        writer_.InsertText(pendingText_, CurrentCharFormat(), state.paragraph);
    pendingText_.clear();
}

int RtfInterpreter::CurrentCodePage() const
{
    const GroupState &state = State();
    if (state.destination == Destination::FontTable)
        return fonts_.PendingCodePage() ? fonts_.PendingCodePage() : documentCodePage_;
    const int number = state.character.font >= 0 ? state.character.font : defaultFont_;
    const RtfFont *font = fonts_.Find(number);
    return (font && font->codePage) ? font->codePage : documentCodePage_;
}

QTextCharFormat RtfInterpreter::CurrentCharFormat()
{
    const RtfCharacterFormat &format = State().character;
    if (charFormatCached_ && format == cachedCharacter_)
        return cachedCharFormat_;
    cachedCharFormat_ =
        ToCharFormat(format, fonts_.Find(format.font >= 0 ? format.font : defaultFont_), colors_);
    cachedCharacter_ = format;
    charFormatCached_ = true;
    return cachedCharFormat_;
}

void RtfInterpreter::BeginPicture()
{
    if (picture_)
        return; // a picture inside a picture is just more of its data
    State().destination = Destination::Picture;
    picture_ = std::make_unique<RtfPicture>();
    pictureDepth_ = stack_.size();
}

void RtfInterpreter::EndPicture()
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
    writer_.InsertImage(format, State().paragraph);
}
