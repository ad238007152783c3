/*
 * Turns column names into SourceColumns, the array of source indexes by which PickValues() builds
 * a book from one row of fields. The array comes from explicit pairs (ParseMapping(), then
 * ResolveMapping()), from a header made of the catalogue's own names, or from a guess over known
 * synonyms. It starts filled with -1, which marks a column without a source, and names are
 * compared by one rule throughout.
 */
#include "ColumnMapping.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"

namespace {

// Names are compared without regard to case, surrounding blanks or ё written for е: a
// spreadsheet's header "Объём" is the column Объем.
QString comparable(const QString &name)
{
    QString plain = name.trimmed().normalized(QString::NormalizationForm_C);
    // Composing first matters: a ё stored as е and a combining mark becomes the single character
    // that these replacements look for.
    plain.replace(QChar(0x0451), QChar(0x0435)).replace(QChar(0x0401), QChar(0x0415));
    return plain;
}

bool sameName(const QString &a, const QString &b)
{
    return comparable(a).compare(comparable(b), Qt::CaseInsensitive) == 0;
}

int bookColumnNamed(const QString &name)
{
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        if (sameName(BookColumnName(c), name))
            return c;
    return -1;
}

SourceColumns noColumns()
{
    SourceColumns columns;
    columns.fill(-1);
    return columns;
}

} // namespace

ColumnMapping ParseMapping(const QStringList &given)
{
    ColumnMapping mapping;
    for (const QString &text : given) {
        // The first "=" divides the pair, so a source name may itself contain one: "Название=a=b"
        // takes the column "a=b". Without any "=" the index is -1 and the check below throws
        // before either half is used.
        const qsizetype equals = text.indexOf(u'=');
        const QString column = text.left(equals).trimmed();
        const QString source = text.mid(equals + 1).trimmed();
        if (equals < 0 || column.isEmpty() || source.isEmpty())
            throw EUsage(Tr(Msg::BadMapping).arg(text));
        const int book = bookColumnNamed(column);
        if (book < 0)
            throw Exception(Tr(Msg::MappingUnknownColumn).arg(text, column));
        // Only the book column must be unique; two book columns may take the same source column.
        for (const auto &pair : mapping.pairs)
            if (pair.first == book)
                throw Exception(Tr(Msg::MappingTwice).arg(BookColumnName(book)));
        mapping.pairs.emplace_back(book, source);
    }
    return mapping;
}

ColumnMapping SameNamesMapping()
{
    // Through ResolveMapping() every one of these pairs must be found, whereas MapCsvHeader()
    // leaves an absent book column at -1.
    ColumnMapping mapping;
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        mapping.pairs.emplace_back(c, BookColumnName(c));
    return mapping;
}

SourceColumns ResolveMapping(const ColumnMapping &mapping, const QStringList &sourceNames,
                             const std::function<QString(const QString &name)> &missing)
{
    SourceColumns columns = noColumns();
    for (const auto &[book, source] : mapping.pairs) {
        // The search stops at the first match, so of two source columns with the same name the
        // left one is taken.
        for (int i = 0; i < sourceNames.size() && columns[size_t(book)] < 0; ++i)
            if (sameName(sourceNames[i], source))
                columns[size_t(book)] = i;
        if (columns[size_t(book)] < 0)
            throw Exception(missing(source));
    }
    return columns;
}

SourceColumns MapCsvHeader(const QStringList &header)
{
    SourceColumns columns = noColumns();
    for (int i = 0; i < header.size(); ++i) {
        const int book = bookColumnNamed(header[i]);
        if (book < 0)
            throw Exception(Tr(Msg::HeaderUnknownColumn).arg(header[i]));
        if (columns[size_t(book)] >= 0)
            throw Exception(Tr(Msg::HeaderDuplicate).arg(header[i]));
        columns[size_t(book)] = i;
    }
    return columns;
}

SourceColumns GuessColumns(const QStringList &header)
{
    // In order of preference: an ISBN-13 is whole where a spreadsheet may have dropped an
    // ISBN-10's leading zeros.
    static const std::array<QStringList, 8> kNames = {{
        {"УДК", "udc", "udk"},
        {"ББК", "bbk", "lbc"},
        {"Автор", "Авторы", "Автор(ы)", "author", "authors", "creator"},
        {"Название", "Заглавие", "Наименование", "title", "original_title", "book title"},
        {"Издательство", "Издатель", "publisher"},
        {"Год", "Год издания", "year", "original_publication_year", "publication year", "date"},
        {"Объем", "Страниц", "Страницы", "Кол-во страниц", "pages", "num_pages", "number of pages"},
        {"isbn13", "isbn-13", "ISBN", "isbn10", "isbn-10"},
    }};
    SourceColumns columns = noColumns();
    // The rows of kNames stand in the order of the book columns, since `book` indexes both. The
    // order of the synonyms outranks that of the header: for "isbn,isbn13" the name "isbn13" is
    // tried first, and the last book column gets index 1, not 0.
    for (size_t book = 0; book < kNames.size(); ++book)
        for (const QString &name : kNames[book]) {
            for (int i = 0; i < header.size() && columns[book] < 0; ++i)
                if (sameName(header[i], name))
                    columns[book] = i;
            if (columns[book] >= 0)
                break;
        }
    return columns;
}

QStringList MappingOf(const SourceColumns &columns, const QStringList &header)
{
    QStringList mapping;
    // An index past the end of the header is passed over like -1, so columns resolved against a
    // longer header cannot read outside this one.
    for (size_t book = 0; book < columns.size(); ++book)
        if (columns[book] >= 0 && columns[book] < header.size())
            mapping.append(BookColumnName(int(book)) + u'=' + header[columns[book]]);
    return mapping;
}

BookValues PickValues(const SourceColumns &columns, const QStringList &fields)
{
    BookValues values;
    // A row shorter than the header leaves the values it does not reach as they were constructed.
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] >= 0 && columns[c] < fields.size())
            values[c] = fields[columns[c]];
    return values;
}
