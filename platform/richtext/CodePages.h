#pragma once
// Eight-bit text in the code pages that RTF names (\ansicpgN, \cpgN, \fcharsetN): which code
// page a font's character set means, and decoding bytes in a code page through iconv.

#include <QByteArrayView>
#include <QString>

#include <map>
#include <memory>

// Fonts such as Symbol and Wingdings have no code page; Windows calls theirs CP_SYMBOL.
constexpr int kSymbolCodePage = 42;
constexpr int kWesternCodePage = 1252;

// The code page of a font character set (\fcharsetN), or 0 when the set is "default" or
// unknown, which means the document's code page applies.
int CodePageForCharset(int charset);

// One iconv conversion from a named 8-bit or multi-byte encoding to Unicode.
class IconvDecoder {
public:
    // `encoding` is an iconv name such as "CP1251"; IsValid() tells whether iconv knows it.
    explicit IconvDecoder(const char *encoding);
    ~IconvDecoder();
    IconvDecoder(const IconvDecoder &) = delete;
    IconvDecoder &operator=(const IconvDecoder &) = delete;

    bool IsValid() const;
    // Bytes that do not form a character (or a character cut off at the end) become U+FFFD.
    QString Decode(QByteArrayView bytes);

private:
    void *handle_;
};

// Decodes text in any code page a document names, keeping one converter per code page.
class CodePageDecoder {
public:
    // Whether text in this code page can be decoded (rather than read as Windows-1252).
    bool IsSupported(int codePage);
    // Code pages that iconv cannot decode are read as Windows-1252, the RTF default.
    QString Decode(int codePage, QByteArrayView bytes);

private:
    IconvDecoder *decoderFor(int codePage);
    QString decodeSymbol(QByteArrayView bytes);

    std::map<int, std::unique_ptr<IconvDecoder>> decoders_;
};

// Unicode for a byte of a symbol font where one is well known (the list bullet), else 0.
char16_t SymbolFontCharacter(unsigned char byte);
