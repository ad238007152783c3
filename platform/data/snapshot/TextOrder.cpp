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
    case u'ґ':
        return 3 * 4 + 1; // after г
    case u'є':
        return 5 * 4 + 1; // after е
    case u'і':
        return 8 * 4 + 1; // after и
    case u'ї':
        return 8 * 4 + 2;
    case u'ў':
        return 19 * 4 + 1; // after у
    default:
        return 1000 + int(lower);
    }
}

struct Weights {
    std::array<std::uint16_t, 0x10000> primary{};
    std::array<char16_t, 0x10000> folded{};
    // What the prefix and the form check need of a character, side by side, so that reading
    // a character for a prefix costs one look-up.
    struct PrefixInfo {
        // A byte per character for the integer prefix, in the order of the primary weights:
        // the characters a catalogue mostly holds get a byte of their own ("exact"); the rare
        // ones between them share one, after which the prefix has to stop, as it no longer
        // says which of the sharing characters it was.
        std::uint8_t byte = 0;
        bool exact = false;
        // Exact, and no other character folds differently under the same byte: a text made
        // only of such characters is told apart from any other by its prefix alone.
        bool settles = false;
        // The character is its own composed form and never composes with the one before it,
        // so a text made of such characters is already in the form the rule compares.
        bool staysComposed = false;
        bool plain = false; // exact and stays composed
    };
    std::array<PrefixInfo, 0x10000> prefix{};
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

bool staysComposed(char16_t cp)
{
    // Below the combining marks nothing composes with the character before it, and what is
    // there is composed already; the Cyrillic letters, ё and й included, are composed forms.
    if (cp < 0x300)
        return true;
    const QChar ch(cp);
    if (ch.isSurrogate() || ch.isMark() || ch.combiningClass() != 0)
        return false;
    if (cp >= 0x1100 && cp < 0x1200) // Hangul jamo compose with one another
        return false;
    if (cp >= 0x400 && cp < 0x530)
        return true;
    return ch.decompositionTag() != QChar::Canonical;
}

std::unique_ptr<Weights> buildWeights()
{
    auto w = std::make_unique<Weights>();
    struct Entry {
        int cls;
        int key;
        char16_t cp;
    };
    std::vector<Entry> entries;
    entries.reserve(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        char16_t f = QChar(char16_t(cp)).toCaseFolded().unicode();
        if (f == u'ё')
            f = u'е';
        if (cp == 0x00A0) // a no-break space, as pasted from a word processor, is a blank
            f = u' ';
        w->folded[cp] = f;
        w->prefix[cp].staysComposed = staysComposed(char16_t(cp));
        auto [cls, key] = classify(f);
        entries.push_back({cls, key, char16_t(cp)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return std::tie(a.cls, a.key) < std::tie(b.cls, b.key); });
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
        Weights::PrefixInfo &info = w->prefix[cp];
        info.byte = rankByte[w->primary[cp]];
        info.exact = common[w->primary[cp]];
        const bool russian = (cp >= u'А' && cp <= u'я') || cp == u'Ё' || cp == u'ё';
        info.settles = info.exact && (cp < 0x80 || russian);
        info.plain = info.exact && info.staysComposed;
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

bool staysComposedOf(char32_t cp)
{
    return cp < 0x10000 ? weights().prefix[cp].staysComposed : false;
}

const unsigned char *bytes(QByteArrayView v)
{
    return reinterpret_cast<const unsigned char *>(v.data());
}

// Reads a text's characters and keeps track of whether those read are in composed form. With
// `checkForm` false the text is known to be composed and nothing is tracked.
class Reader {
public:
    Reader(QByteArrayView utf8, bool checkForm)
        : p_(bytes(utf8)), end_(p_ + utf8.size()), checkForm_(checkForm)
    {
    }

    char32_t Next()
    {
        const char32_t cp = nextCodePoint(p_, end_);
        if (checkForm_ && cp != kNoMoreText && !staysComposedOf(cp))
            composed_ = false;
        return cp;
    }
    bool AtEnd() const { return p_ == end_; }

    // Whether the characters read so far are settled: each of them composed, and the next one
    // (if any) not about to compose with the last.
    bool Settled() const
    {
        if (!checkForm_)
            return true;
        if (!composed_)
            return false;
        const unsigned char *q = p_;
        const char32_t next = nextCodePoint(q, end_);
        return next == kNoMoreText || staysComposedOf(next);
    }

private:
    const unsigned char *p_;
    const unsigned char *end_;
    bool checkForm_;
    bool composed_ = true;
};

// The composed form of a text, for the rare text that the rule cannot take as it stands.
QByteArray composedForm(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C).toUtf8();
}

// Compares two texts as they stand. With `checkForm`, `formSettled` turns false (and the result
// means nothing) when a character that composition may change took part in the decision.
int compareAsTheyStand(QByteArrayView utf8A, QByteArrayView utf8B, bool checkForm, bool &formSettled)
{
    // First by letters alone, then, for texts with the same letters, by the folded characters
    // (so "café" and "cafe" stay apart but next to each other).
    for (int pass = 0; pass < 2; ++pass) {
        Reader a(utf8A, checkForm), b(utf8B, checkForm);
        for (;;) {
            const char32_t ca = a.Next();
            const char32_t cb = b.Next();
            if (ca == kNoMoreText || cb == kNoMoreText) {
                if (!a.Settled() || !b.Settled()) {
                    formSettled = false;
                    return 0;
                }
                if (ca != cb)
                    return ca == kNoMoreText ? -1 : 1;
                break;
            }
            const std::uint32_t wa = pass == 0 ? primaryOf(ca) : foldedOf(ca);
            const std::uint32_t wb = pass == 0 ? primaryOf(cb) : foldedOf(cb);
            if (wa != wb) {
                if (!a.Settled() || !b.Settled()) {
                    formSettled = false;
                    return 0;
                }
                return wa < wb ? -1 : 1;
            }
        }
    }
    return 0;
}

// Packs the next 16 characters that `reader` gives.
TextOrder::SortPrefix packNext(Reader &reader)
{
    const Weights &w = weights();
    std::uint8_t packed[16] = {};
    TextOrder::SortPrefix prefix;
    prefix.settled = true;
    bool allExact = true;
    int i = 0;
    for (; i < 16; ++i) {
        const char32_t cp = reader.Next();
        if (cp == kNoMoreText)
            break;
        if (cp >= 0x10000) {
            packed[i] = 255;
            prefix.settled = false;
            allExact = false;
            break;
        }
        const Weights::PrefixInfo &info = w.prefix[cp];
        packed[i] = info.byte;
        prefix.settled = prefix.settled && info.settles;
        if (!info.exact) {
            allExact = false;
            break;
        }
    }
    if (i == 16 && !reader.AtEnd()) {
        prefix.settled = false;
        prefix.continues = allExact;
    }
    for (int k = 0; k < 8; ++k) {
        prefix.high = (prefix.high << 8) | packed[k];
        prefix.low = (prefix.low << 8) | packed[k + 8];
    }
    return prefix;
}

TextOrder::SortPrefix prefixAsItStands(QByteArrayView utf8, int skip, bool checkForm, bool &formSettled)
{
    Reader reader(utf8, checkForm);
    for (int k = 0; k < skip; ++k)
        reader.Next();
    const TextOrder::SortPrefix prefix = packNext(reader);
    if (!reader.Settled())
        formSettled = false;
    return prefix;
}

// Prefixes() of the texts a catalogue mostly holds, ASCII and two-byte UTF-8 (Cyrillic, Latin
// with accents) of exact characters that stay composed, with one look-up per character: the
// same result as the general reading, which is left the rest (false, nothing set). Ordering a
// million titles spends most of its time here.
bool quickPrefixes(QByteArrayView utf8, TextOrder::SortPrefix &first, TextOrder::SortPrefix &next)
{
    const Weights &w = weights();
    const unsigned char *p = bytes(utf8), *const end = p + utf8.size();
    std::uint64_t packedWords[4] = {};
    bool settles[2] = {true, true};
    int count = 0;
    bool beyond = false; // the text goes on after 32 characters
    // Up to 32 characters, and the one after them, which must not compose with the last.
    while (p < end) {
        char32_t cp = *p;
        if (cp < 0x80) {
            ++p;
        } else if (cp >= 0xC0 && cp < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            cp = ((cp & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else {
            return false;
        }
        const Weights::PrefixInfo &info = w.prefix[cp];
        if (count == 32) {
            if (!info.staysComposed)
                return false;
            beyond = true;
            break;
        }
        if (!info.plain)
            return false;
        settles[count >> 4] = settles[count >> 4] && info.settles;
        packedWords[count >> 3] |= std::uint64_t(info.byte) << (56 - 8 * (count & 7));
        ++count;
    }
    first = {};
    first.high = packedWords[0];
    first.low = packedWords[1];
    next = {};
    if (count <= 16) {
        first.settled = settles[0];
        return true;
    }
    first.continues = true;
    next.high = packedWords[2];
    next.low = packedWords[3];
    if (beyond)
        next.continues = true;
    else
        next.settled = settles[1];
    return true;
}

bool equalsAsItStands(QByteArrayView utf8, const std::vector<char32_t> &folded, bool checkForm,
                      bool &formSettled)
{
    Reader reader(utf8, checkForm);
    bool equal = true;
    for (char32_t want : folded) {
        const char32_t cp = reader.Next();
        if (cp == kNoMoreText || foldedOf(cp) != want) {
            equal = false;
            break;
        }
    }
    equal = equal && reader.AtEnd();
    if (!reader.Settled())
        formSettled = false;
    return equal;
}

} // namespace

namespace TextOrder {

int Compare(QByteArrayView utf8A, QByteArrayView utf8B)
{
    bool formSettled = true;
    const int result = compareAsTheyStand(utf8A, utf8B, true, formSettled);
    if (formSettled)
        return result;
    return compareAsTheyStand(composedForm(utf8A), composedForm(utf8B), false, formSettled);
}

SortPrefix Prefix(QByteArrayView utf8, int skip)
{
    bool formSettled = true;
    const SortPrefix prefix = prefixAsItStands(utf8, skip, true, formSettled);
    if (formSettled)
        return prefix;
    return prefixAsItStands(composedForm(utf8), skip, false, formSettled);
}

void Prefixes(QByteArrayView utf8, SortPrefix &first, SortPrefix &next)
{
    if (quickPrefixes(utf8, first, next))
        return;
    Reader reader(utf8, true);
    first = packNext(reader);
    bool formSettled = reader.Settled();
    next = {};
    if (formSettled && first.continues) {
        next = packNext(reader);
        formSettled = reader.Settled();
    }
    if (formSettled)
        return;
    first = Prefix(utf8);
    next = first.continues ? Prefix(utf8, 16) : SortPrefix{};
}

std::vector<char32_t> Folded(QByteArrayView utf8)
{
    const QByteArray composed = composedForm(utf8);
    std::vector<char32_t> out;
    const unsigned char *p = bytes(composed), *end = p + composed.size();
    for (char32_t cp; (cp = nextCodePoint(p, end)) != kNoMoreText;)
        out.push_back(foldedOf(cp));
    return out;
}

bool EqualsFolded(QByteArrayView utf8, const std::vector<char32_t> &folded)
{
    bool formSettled = true;
    const bool equal = equalsAsItStands(utf8, folded, true, formSettled);
    if (formSettled)
        return equal;
    return equalsAsItStands(composedForm(utf8), folded, false, formSettled);
}

QString Composed(const QString &text)
{
    for (QChar c : text)
        if (!weights().prefix[c.unicode()].staysComposed)
            return text.normalized(QString::NormalizationForm_C);
    return text;
}

} // namespace TextOrder
