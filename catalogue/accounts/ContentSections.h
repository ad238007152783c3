#pragma once
// The sections by content that КСУ parts 1 and 2 spread copies over, found from a book's ББК
// index by its leading digits. Textbooks are a kind of their own, counted apart from the
// sections. A copy of section "из них педагогические" counts in общественные и гуманитарные too.

#include <QString>
#include <array>

enum class ContentSection {
    Natural,      // 2
    Applied,      // 3, 4, 5
    Social,       // 1, 6, 7 and 8 but 75, 84, 85
    Pedagogical,  // 74, also counted in Social
    ArtsAndSport, // 75, 85
    Fiction,      // 84
    Universal,    // 9
    Unclassified, // no index, or one that is not in digits
    Textbooks,    // the textbook fund, whatever its index
};
inline constexpr int kContentSectionCount = 9;

// The sections of a copy: its own and, for a pedagogical book, Social too.
struct SectionsOfCopy {
    ContentSection section;
    bool alsoSocial = false;
};
SectionsOfCopy ContentSectionsOf(const QString &bbk, bool textbook);

// The column heading of a section in the КСУ.
QString ContentSectionName(ContentSection section);

// Copies by section, for one КСУ line.
struct ContentCounts {
    std::array<qint64, kContentSectionCount> copies{};

    void Add(const SectionsOfCopy &sections, qint64 times = 1);
    qint64 operator[](ContentSection section) const { return copies[size_t(section)]; }
    ContentCounts &operator+=(const ContentCounts &other);
    bool operator==(const ContentCounts &) const = default;
};
