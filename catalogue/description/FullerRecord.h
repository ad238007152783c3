#pragma once
// The fuller record of one book: the parts of its bibliographic description that Main's eight
// short columns have no room for, kept in the table Details beside Main under the same Key.

#include <QString>
#include <array>

struct FullerRecord {
    QString otherTitle;     // other title information ("роман в стихах")
    QString responsibility; // statements of responsibility, groups separated by ";"
    QString edition;        // edition statement ("2-е изд., испр.")
    QString places;         // places of publication, separated by ";"
    QString series;         // title proper of the series
    QString seriesNumber;   // numbering within the series
    QString authorMark;     // авторский знак, typed by the librarian

    bool IsEmpty() const;
    bool operator==(const FullerRecord &) const = default;
};

struct FullerColumn {
    const char16_t *name; // the column's name in Details
    int size;             // most characters a value holds
    QString FullerRecord::*member;
};

inline constexpr std::array<FullerColumn, 7> kFullerColumns = {{
    {u"Сведения", 300, &FullerRecord::otherTitle},
    {u"Ответственность", 300, &FullerRecord::responsibility},
    {u"Издание", 100, &FullerRecord::edition},
    {u"Место", 100, &FullerRecord::places},
    {u"Серия", 200, &FullerRecord::series},
    {u"Выпуск", 30, &FullerRecord::seriesNumber},
    {u"Знак", 10, &FullerRecord::authorMark},
}};

inline const QString kDetailsTable = QStringLiteral("Details");

inline QString FullerColumnName(int index)
{
    return QString::fromUtf16(kFullerColumns[size_t(index)].name);
}

inline bool FullerRecord::IsEmpty() const
{
    for (const FullerColumn &column : kFullerColumns)
        if (!(this->*column.member).isEmpty())
            return false;
    return true;
}
