// Code pages of RTF documents and their decoding through glibc's iconv.

#include "platform/richtext/CodePages.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

// The character sets of the font table as Windows defines them.
constexpr CharsetCodePage kCharsets[] = {
    {0, 1252},   {2, kSymbolCodePage}, {77, 10000}, {88, 10029}, {89, 10007}, {128, 932},  {129, 949},
    {130, 1361}, {134, 936},           {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257},          {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 437},
};

struct CodePageName {
    int codePage;
    const char *name;
};

// Only code pages from this list reach iconv, so a document cannot make the reader open
// converters without end.
constexpr CodePageName kCodePageNames[] = {
    {437, "CP437"},
    {850, "CP850"},
    {852, "CP852"},
    {855, "CP855"},
    {857, "CP857"},
    {860, "CP860"},
    {861, "CP861"},
    {862, "CP862"},
    {863, "CP863"},
    {864, "CP864"},
    {865, "CP865"},
    {866, "CP866"},
    {869, "CP869"},
    {874, "CP874"},
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1252, "CP1252"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {1361, "JOHAB"},
    {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"},
    {10029, "MAC-CENTRALEUROPE"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"},
    {65001, "UTF-8"},
};

const char *iconvName(int codePage)
{
    for (const CodePageName &entry : kCodePageNames) {
        if (entry.codePage == codePage)
            return entry.name;
    }
    return nullptr;
}

iconv_t iconvHandle(void *handle)
{
    return static_cast<iconv_t>(handle);
}

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

} // namespace

int CodePageForCharset(int charset)
{
    for (const CharsetCodePage &entry : kCharsets) {
        if (entry.charset == charset)
            return entry.codePage;
    }
    return 0;
}

char16_t SymbolFontCharacter(unsigned char byte)
{
    // Word and WordPad write list bullets as byte B7 of the Symbol font.
    return byte == 0xB7 ? u'\u2022' : 0;
}

IconvDecoder::IconvDecoder(const char *encoding) : handle_(iconv_open("UTF-8", encoding)) {}

IconvDecoder::~IconvDecoder()
{
    if (IsValid())
        iconv_close(iconvHandle(handle_));
}

bool IconvDecoder::IsValid() const
{
    return iconvHandle(handle_) != kNoHandle;
}

QString IconvDecoder::Decode(QByteArrayView bytes)
{
    if (!IsValid())
        return QString::fromLatin1(bytes);
    iconv(iconvHandle(handle_), nullptr, nullptr, nullptr, nullptr);
    QByteArray utf8;
    char chunk[4096];
    char *input = const_cast<char *>(bytes.data());
    size_t inputLeft = static_cast<size_t>(bytes.size());
    while (inputLeft > 0) {
        char *output = chunk;
        size_t outputLeft = sizeof chunk;
        const size_t result = iconv(iconvHandle(handle_), &input, &inputLeft, &output, &outputLeft);
        utf8.append(chunk, output - chunk);
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        utf8.append("\xEF\xBF\xBD"); // U+FFFD
        if (errno != EILSEQ)
            break; // a character cut off at the end, or a failure of iconv itself
        ++input;
        --inputLeft;
        iconv(iconvHandle(handle_), nullptr, nullptr, nullptr, nullptr);
    }
    char *output = chunk;
    size_t outputLeft = sizeof chunk;
    iconv(iconvHandle(handle_), nullptr, nullptr, &output, &outputLeft); // any pending shift state
    utf8.append(chunk, output - chunk);
    return QString::fromUtf8(utf8);
}

bool CodePageDecoder::IsSupported(int codePage)
{
    return codePage == kSymbolCodePage || decoderFor(codePage) != nullptr;
}

QString CodePageDecoder::Decode(int codePage, QByteArrayView bytes)
{
    if (codePage == kSymbolCodePage)
        return decodeSymbol(bytes);
    IconvDecoder *decoder = decoderFor(codePage);
    if (!decoder)
        decoder = decoderFor(kWesternCodePage);
    return decoder ? decoder->Decode(bytes) : QString::fromLatin1(bytes);
}

IconvDecoder *CodePageDecoder::decoderFor(int codePage)
{
    auto found = decoders_.find(codePage);
    if (found == decoders_.end()) {
        const char *name = iconvName(codePage);
        std::unique_ptr<IconvDecoder> decoder;
        if (name) {
            decoder = std::make_unique<IconvDecoder>(name);
            if (!decoder->IsValid())
                decoder.reset();
        }
        found = decoders_.emplace(codePage, std::move(decoder)).first;
    }
    return found->second.get();
}

QString CodePageDecoder::decodeSymbol(QByteArrayView bytes)
{
    // Symbol fonts draw their own pictures for each byte; apart from the bullet, showing the
    // Western letter is the best a font without those pictures can do. Windows-1252 gives one
    // character per byte, so positions match.
    QString text = Decode(kWesternCodePage, bytes);
    for (qsizetype i = 0; i < bytes.size() && i < text.size(); ++i) {
        if (const char16_t symbol = SymbolFontCharacter(static_cast<unsigned char>(bytes[i])))
            text[i] = QChar(symbol);
    }
    return text;
}
