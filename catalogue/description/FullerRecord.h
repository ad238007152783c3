#pragma once
// The fuller record of one book: the parts of its bibliographic description that Main's eight
// short columns have no room for, kept in the table Details beside Main under the same Key.

#include "catalogue/CatalogueSchema.h"

#include <QString>
#include <QStringList>
#include <array>

struct FullerRecord {
    QString otherTitle;     // other title information ("роман в стихах")
    QString responsibility; // statements of responsibility, groups separated by ";"
    QString edition;        // edition statement ("2-е изд., испр.")
    QString places;         // places of publication, separated by ";"
    QString series;         // title proper of the series
    QString seriesNumber;   // numbering within the series
    QString authorMark;     // авторский знак, typed by the librarian
    // The whole value of a Main column that had to be cut to fit it, as the source gave it;
    // empty where Main holds the value whole.
    QString wholeAuthor{};
    QString wholeTitle{};
    QString wholePublisher{};
    QString wholeExtent{};
    // Where the record came from: its identifier there (MARC 001) and that source (MARC 003,
    // else the name of the file or the server it was read from).
    QString sourceId{};
    QString source{};

    bool IsEmpty() const;
    bool operator==(const FullerRecord &) const = default;
};

struct FullerColumn {
    const char16_t *name; // the column's name in Details
    int size;             // most characters a value holds
    QString FullerRecord::*member;
};

// Every column of Details, in its order. The first kTypedFullerColumns are the parts of the
// description a librarian types; the rest come with a record from elsewhere.
inline constexpr std::array<FullerColumn, 13> kFullerColumns = {{
    {u"Сведения", 300, &FullerRecord::otherTitle},
    {u"Ответственность", 300, &FullerRecord::responsibility},
    {u"Издание", 100, &FullerRecord::edition},
    {u"Место", 100, &FullerRecord::places},
    {u"Серия", 200, &FullerRecord::series},
    {u"Выпуск", 30, &FullerRecord::seriesNumber},
    {u"Знак", 10, &FullerRecord::authorMark},
    {u"АвторЦеликом", 500, &FullerRecord::wholeAuthor},
    {u"НазваниеЦеликом", 1000, &FullerRecord::wholeTitle},
    {u"ИздательствоЦеликом", 300, &FullerRecord::wholePublisher},
    {u"ОбъемЦеликом", 300, &FullerRecord::wholeExtent},
    {u"Идентификатор", 100, &FullerRecord::sourceId},
    {u"Источник", 200, &FullerRecord::source},
}};
inline constexpr int kTypedFullerColumns = 7;

// Main's columns whose whole value Details keeps when Main's column cuts it: the book column's
// index (see kBookColumns) and the fuller record's member.
struct WholeValueColumn {
    int bookColumn;
    QString FullerRecord::*member;
};
inline constexpr std::array<WholeValueColumn, 4> kWholeValueColumns = {{
    {BookIndex(BookField::Author), &FullerRecord::wholeAuthor},
    {BookIndex(BookField::Title), &FullerRecord::wholeTitle},
    {BookIndex(BookField::Publisher), &FullerRecord::wholePublisher},
    {BookIndex(BookField::Extent), &FullerRecord::wholeExtent},
}};

inline const QString kDetailsTable = QStringLiteral("Details");

inline QString FullerColumnName(int index)
{
    return QString::fromUtf16(kFullerColumns[size_t(index)].name);
}

// The name in Details of the column that holds `member`.
inline QString FullerColumnName(QString FullerRecord::*member)
{
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        if (kFullerColumns[size_t(c)].member == member)
            return FullerColumnName(c);
    return {};
}

inline bool FullerRecord::IsEmpty() const
{
    for (const FullerColumn &column : kFullerColumns)
        if (!(this->*column.member).isEmpty())
            return false;
    return true;
}

// Main's eight values with the whole value of each column that was cut to fit, where Details
// keeps one: what a description, a card, a list or an export shows. A value the librarian has
// changed since (a word of it no longer in the whole value) is taken as it stands.
template <typename Values>
Values WithWholeValues(Values values, const FullerRecord &fuller)
{
    for (const WholeValueColumn &column : kWholeValueColumns) {
        const QString &whole = fuller.*column.member;
        QString &value = values[size_t(column.bookColumn)];
        if (whole.isEmpty() || value.trimmed().isEmpty())
            continue;
        bool cutFromWhole = true;
        for (const QString &word : value.split(u' ', Qt::SkipEmptyParts))
            cutFromWhole = cutFromWhole && whole.contains(word);
        if (cutFromWhole)
            value = whole;
    }
    return values;
}
