#pragma once
// The catalogue's own shape: the table Main with its auto-numbered Key and the eight book
// columns, their sizes and display widths. The table binding, the schema of a new catalogue
// file and the companion tool all read it from here.

#include <QString>
#include <array>

struct BookColumn {
    const char16_t *name;      // the column's name in Main, also the grid's title
    const char16_t *component; // the field component's name
    int size;                  // most characters a value holds
    int displayWidth;          // column width in characters
};

inline constexpr std::array<BookColumn, 8> kBookColumns = {{
    {u"УДК", u"ADOTable1DSDesigner", 20, 12},
    {u"ББК", u"ADOTable1DSDesigner2", 20, 8},
    {u"Автор", u"ADOTable1DSDesigner3", 30, 18},
    {u"Название", u"ADOTable1DSDesigner4", 50, 28},
    {u"Издательство", u"ADOTable1DSDesigner5", 20, 14},
    {u"Год", u"ADOTable1DSDesigner6", 5, 5},
    {u"Объем", u"ADOTable1DSDesigner7", 6, 6},
    {u"ISBN", u"ADOTable1ISBN", 20, 14},
}};

// The book columns by name, in kBookColumns' order: a field's index in kBookColumns is its
// index in every array of a book's eight values too.
enum class BookField { Udk, Bbk, Author, Title, Publisher, Year, Extent, Isbn };
static_assert(int(BookField::Isbn) + 1 == int(kBookColumns.size()));

constexpr int BookIndex(BookField field)
{
    return int(field);
}

// The value of `field` in an array of a book's values (BookFields, BookValues, a row's strings).
template <typename Values>
constexpr auto &BookValue(Values &values, BookField field)
{
    return values[BookIndex(field)];
}

inline const QString kCatalogueTable = QStringLiteral("Main");
inline const QString kKeyColumn = QStringLiteral("Key");
inline const QString kCatalogueFile = QStringLiteral("db.mdb");

inline QString BookColumnName(int index)
{
    return QString::fromUtf16(kBookColumns[size_t(index)].name);
}

// CREATE TABLE for a new, empty catalogue: sizes enforced by CHECK constraints, so that every
// program writing the file is held to them.
QString CatalogueTableDdl();
