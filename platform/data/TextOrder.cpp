#include "TextOrder.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <memory>
#include <tuple>

namespace {

constexpr char32_t kNoMoreText = 0xFFFFFFFF;

// Reads the next code point of a UTF-8 text; malformed bytes read as U+FFFD one byte at a time.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    if (p >= end)
        return kNoMoreText;
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - p < extra)
        return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Position of a letter in the Russian alphabet (ё shares е's place), with the letters of the
// neighbouring Cyrillic alphabets placed just after the Russian letter they resemble.
int cyrillicKey(char32_t lower)
{
    static const char16_t russian[] = u"абвгдежзийклмнопрстуфхцчшщъыьэюя";
    if (lower == u'ё')
        lower = u'е';
    for (int i = 0; russian[i]; ++i)
        if (russian[i] == lower)
            return i * 4;
    switch (lower) {
    case u'ґ': return 3 * 4 + 1;   // after г
    case u'є': return 5 * 4 + 1;   // after е
    case u'і': return 8 * 4 + 1;   // after и
    case u'ї': return 8 * 4 + 2;
    case u'ў': return 19 * 4 + 1;  // after у
    default: return 1000 + int(lower);
    }
}

struct Weights {
    std::array<std::uint16_t, 0x10000> primary{};
    std::array<char16_t, 0x10000> folded{};
    // A byte per character for the integer prefix, in the order of the primary weights: the
    // characters a catalogue mostly holds get a byte of their own ("exact"); the rare ones
    // between them share one, after which the prefix has to stop, as it no longer says which
    // of the sharing characters it was.
    std::array<std::uint8_t, 0x10000> prefixByte{};
    std::array<bool, 0x10000> prefixExact{};
    // Exact, and no other character folds differently under the same byte: a text made only of
    // such characters is told apart from any other by its prefix alone.
    std::array<bool, 0x10000> prefixSettles{};
};

// The character classes in the order they sort: blanks, punctuation and symbols, digits,
// Cyrillic, Latin, other letters.
enum CharClass { Blank, Symbol, Digit, Cyrillic, Latin, OtherLetter };

std::tuple<int, int> classify(char16_t foldedCp)
{
    const QChar ch(foldedCp);
    if (ch.isSpace())
        return {Blank, foldedCp};
    if (ch.isDigit())
        return {Digit, ch.digitValue()};
    if (!ch.isLetter())
        return {Symbol, foldedCp};
    if (ch.script() == QChar::Script_Cyrillic)
        return {Cyrillic, cyrillicKey(foldedCp)};
    if (ch.script() == QChar::Script_Latin) {
        const QString decomposed = ch.decomposition();
        const char16_t base = decomposed.isEmpty() ? foldedCp : decomposed.at(0).toLower().unicode();
        if (base >= u'a' && base <= u'z')
            return {Latin, base - u'a'};
        return {Latin, 100 + foldedCp};
    }
    return {OtherLetter, foldedCp};
}

std::unique_ptr<Weights> buildWeights()
{
    auto w = std::make_unique<Weights>();
    struct Entry { int cls; int key; char16_t cp; };
    std::vector<Entry> entries;
    entries.reserve(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        char16_t f = QChar(char16_t(cp)).toCaseFolded().unicode();
        if (f == u'ё')
            f = u'е';
        w->folded[cp] = f;
        auto [cls, key] = classify(f);
        entries.push_back({cls, key, char16_t(cp)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::tie(a.cls, a.key) < std::tie(b.cls, b.key);
    });
    std::uint16_t rank = 0;
    std::vector<bool> common(1, false);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (i == 0 || std::tie(e.cls, e.key) != std::tie(entries[i - 1].cls, entries[i - 1].key)) {
            ++rank;
            common.push_back(false);
        }
        w->primary[e.cp] = rank;
        const bool russianLetter = e.cls == Cyrillic && e.key < 1000 && e.key % 4 == 0;
        const bool latinLetter = e.cls == Latin && e.key < 100;
        if (e.cp < 0x80 || russianLetter || latinLetter || e.cls == Digit || e.cls == Blank)
            common[rank] = true;
    }

    std::vector<std::uint8_t> rankByte(size_t(rank) + 1, 0);
    std::uint8_t byte = 0;
    for (size_t r = 1; r <= rank; ++r) {
        if (common[r] || common[r - 1] || r == 1)
            ++byte;
        rankByte[r] = byte;
    }
    Q_ASSERT(byte < 255);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        w->prefixByte[cp] = rankByte[w->primary[cp]];
        w->prefixExact[cp] = common[w->primary[cp]];
        const bool russian = (cp >= u'А' && cp <= u'я') || cp == u'Ё' || cp == u'ё';
        w->prefixSettles[cp] = w->prefixExact[cp] && (cp < 0x80 || russian);
    }
    return w;
}

const Weights &weights()
{
    static const std::unique_ptr<Weights> instance = buildWeights();
    return *instance;
}

// Characters beyond the Basic Multilingual Plane sort after every other character, by code point.
std::uint32_t primaryOf(char32_t cp)
{
    return cp < 0x10000 ? weights().primary[cp] : 0x10000 + cp;
}

char32_t foldedOf(char32_t cp)
{
    return cp < 0x10000 ? weights().folded[cp] : cp;
}

const unsigned char *bytes(QByteArrayView v) { return reinterpret_cast<const unsigned char *>(v.data()); }

} // namespace

namespace TextOrder {

int Compare(QByteArrayView utf8A, QByteArrayView utf8B)
{
    // First by letters alone, then, for texts with the same letters, by the folded characters
    // (so "café" and "cafe" stay apart but next to each other).
    for (int pass = 0; pass < 2; ++pass) {
        const unsigned char *a = bytes(utf8A), *aEnd = a + utf8A.size();
        const unsigned char *b = bytes(utf8B), *bEnd = b + utf8B.size();
        for (;;) {
            const char32_t ca = nextCodePoint(a, aEnd);
            const char32_t cb = nextCodePoint(b, bEnd);
            if (ca == kNoMoreText || cb == kNoMoreText) {
                if (ca != cb)
                    return ca == kNoMoreText ? -1 : 1;
                break;
            }
            const std::uint32_t wa = pass == 0 ? primaryOf(ca) : foldedOf(ca);
            const std::uint32_t wb = pass == 0 ? primaryOf(cb) : foldedOf(cb);
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
    }
    return 0;
}

SortPrefix Prefix(QByteArrayView utf8, int skip)
{
    const unsigned char *p = bytes(utf8), *end = p + utf8.size();
    for (int k = 0; k < skip; ++k)
        nextCodePoint(p, end);
    std::uint8_t packed[16] = {};
    SortPrefix prefix;
    prefix.settled = true;
    bool allExact = true;
    int i = 0;
    for (; i < 16; ++i) {
        const char32_t cp = nextCodePoint(p, end);
        if (cp == kNoMoreText)
            break;
        const bool bmp = cp < 0x10000;
        packed[i] = bmp ? weights().prefixByte[cp] : 255;
        prefix.settled = prefix.settled && bmp && weights().prefixSettles[cp];
        if (!bmp || !weights().prefixExact[cp]) {
            allExact = false;
            break;
        }
    }
    if (i == 16 && p != end) {
        prefix.settled = false;
        prefix.continues = allExact;
    }
    for (int k = 0; k < 8; ++k) {
        prefix.high = (prefix.high << 8) | packed[k];
        prefix.low = (prefix.low << 8) | packed[k + 8];
    }
    return prefix;
}

std::vector<char32_t> Folded(QByteArrayView utf8)
{
    std::vector<char32_t> out;
    const unsigned char *p = bytes(utf8), *end = p + utf8.size();
    for (char32_t cp; (cp = nextCodePoint(p, end)) != kNoMoreText;)
        out.push_back(foldedOf(cp));
    return out;
}

bool EqualsFolded(QByteArrayView utf8, const std::vector<char32_t> &folded)
{
    const unsigned char *p = bytes(utf8), *end = p + utf8.size();
    for (char32_t want : folded) {
        const char32_t cp = nextCodePoint(p, end);
        if (cp == kNoMoreText || foldedOf(cp) != want)
            return false;
    }
    return p == end;
}

} // namespace TextOrder
