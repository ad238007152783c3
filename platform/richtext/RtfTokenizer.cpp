// Splits RTF bytes into tokens. Every branch moves forward by at least one byte, so any
// input ends in as many steps as it has bytes.

#include "platform/richtext/RtfTokenizer.h"

#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool endsText(char c)
{
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n';
}

} // namespace

RtfToken RtfTokenizer::Next()
{
    // Line ends in RTF carry no meaning of their own; writers wrap long lines anywhere.
    while (!atEnd() && (peek() == '\r' || peek() == '\n'))
        ++position_;
    RtfToken token;
    if (atEnd())
        return token;
    switch (peek()) {
    case '{':
        ++position_;
        token.kind = RtfToken::Kind::GroupStart;
        return token;
    case '}':
        ++position_;
        token.kind = RtfToken::Kind::GroupEnd;
        return token;
    case '\\':
        return readControl();
    default:
        return readText();
    }
}

RtfToken RtfTokenizer::readControl()
{
    ++position_; // the backslash
    RtfToken token;
    if (atEnd())
        return token;
    const char c = peek();
    if (isLetter(c))
        return readControlWord();
    if (c == '\'')
        return readHexByte();
    ++position_;
    token.kind = RtfToken::Kind::ControlSymbol;
    // A backslash before a line end is the old spelling of \par.
    token.symbol = (c == '\r') ? '\n' : c;
    return token;
}

RtfToken RtfTokenizer::readControlWord()
{
    RtfToken token;
    token.kind = RtfToken::Kind::ControlWord;
    const qsizetype start = position_;
    while (!atEnd() && isLetter(peek()))
        ++position_;
    token.word = bytes_.sliced(start, std::min(position_ - start, kMaxWordLength));
    token.parameter = readParameter(token.hasParameter);
    if (!atEnd() && peek() == ' ')
        ++position_; // the space only ends the word
    if (token.word == "bin" && token.hasParameter && token.parameter > 0) {
        // A count larger than what is left just means the file was cut short.
        const qsizetype length = std::min<qsizetype>(token.parameter, bytes_.size() - position_);
        token.kind = RtfToken::Kind::Binary;
        token.data = bytes_.sliced(position_, length);
        position_ += length;
    }
    return token;
}

int RtfTokenizer::readParameter(bool &present)
{
    present = false;
    bool negative = false;
    if (!atEnd() && peek() == '-' && position_ + 1 < bytes_.size() && isDigit(bytes_[position_ + 1])) {
        negative = true;
        ++position_;
    }
    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    while (!atEnd() && isDigit(peek())) {
        present = true;
        value = std::min(limit + 1, value * 10 + (peek() - '0'));
        ++position_;
    }
    if (negative)
        return static_cast<int>(std::max(-value, -limit - 1));
    return static_cast<int>(std::min(value, limit));
}

RtfToken RtfTokenizer::readHexByte()
{
    ++position_; // the apostrophe
    int value = 0;
    int digits = 0;
    while (digits < 2 && !atEnd() && HexDigitValue(peek()) >= 0) {
        value = value * 16 + HexDigitValue(peek());
        ++position_;
        ++digits;
    }
    RtfToken token;
    if (digits < 2) {
        // A broken escape stands for nothing; the reader ignores this symbol.
        token.kind = RtfToken::Kind::ControlSymbol;
        token.symbol = '\'';
        return token;
    }
    token.kind = RtfToken::Kind::HexByte;
    token.byte = static_cast<unsigned char>(value);
    return token;
}

RtfToken RtfTokenizer::readText()
{
    const qsizetype start = position_;
    while (!atEnd() && !endsText(peek()))
        ++position_;
    RtfToken token;
    token.kind = RtfToken::Kind::Text;
    token.data = bytes_.sliced(start, position_ - start);
    return token;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
