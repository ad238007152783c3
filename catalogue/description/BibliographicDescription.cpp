// The rules below follow ГОСТ Р 7.0.100-2018 «Библиографическая запись. Библиографическое
// описание». Its full text could not be read where this was written: the stored public pages
// give only fragments of it (its clauses 7.3.4 and 7.3.5 on statements of responsibility and
// edition, and the prescribed punctuation of its area list), and those agree with ГОСТ 7.1-2003,
// which it replaced. So every rule cites the clause of ГОСТ 7.1-2003 it follows, as the LaTeX
// package biblatex-gost implements that standard (its gost-standard.bbx, with
// biblatex-gost-examples.pdf for the examples); the heading follows ГОСТ 7.80-2000. Where
// ГОСТ Р 7.0.100-2018 differs and the difference is known, the code says so. Clause numbers are
// given as far as the text could be read; a section number alone means the finer clause could not
// be checked.

#include "BibliographicDescription.h"

#include "PersonNames.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/snapshot/TextOrder.h"

#include <QRegularExpression>

namespace {

// ГОСТ 7.1-2003 4.3 (ГОСТ Р 7.0.100-2018 keeps it): areas are separated by a full stop and a
// dash, each with one blank around it; we write the en dash, as the standard's examples do.
const QString kAreaSeparator = QStringLiteral(". – ");

// A value as the description takes it: composed Unicode form (NFC, so that "ё" typed as е and a
// combining diaeresis prints as one letter), runs of blanks made one, and prescribed
// punctuation a librarian typed at either end ("/ пер. с англ.", "Москва :", ",") dropped, since
// the description puts its own. A final full stop is kept: it may close an abbreviation ("ил.").
QString tidy(const QString &value)
{
    const QString marks = QStringLiteral(":;/,=");
    QString text = TextOrder::Composed(value).simplified();
    while (!text.isEmpty() && marks.contains(text.back()))
        text = text.chopped(1).trimmed();
    while (!text.isEmpty() && marks.contains(text.front()))
        text = text.mid(1).trimmed();
    return text;
}

// ГОСТ 7.1-2003 4.3: a full stop that ends an element is not kept before the next prescribed
// mark (" : ", " / "), unless it closes an abbreviation ("в 5 т.", "гл."). A title ends with a
// word, not an abbreviation, when its last word has five letters or more.
QString withoutClosingStop(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("(?:^|\\s)\\p{L}{5,}\\.$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return word.match(text).hasMatch() ? text.chopped(1) : text;
}

// Whether the description is of a book in Latin script: its title (else its author) has more
// Latin letters than Cyrillic ones.
bool inLatinScript(const BookFields &fields)
{
    QString sample = BookValue(fields, BookField::Title) + u' ' + BookValue(fields, BookField::Author);
    int latin = 0, cyrillic = 0;
    for (const QChar c : sample) {
        if (!c.isLetter())
            continue;
        if (c.script() == QChar::Script_Latin)
            ++latin;
        else if (c.script() == QChar::Script_Cyrillic)
            ++cyrillic;
    }
    return latin > cyrillic;
}

// Whether a typed statement of responsibility already names the author: their surname, or its
// stem in another grammatical case ("Толстого" for Толстой, "Абрамова" for Абрамов).
bool namesAuthor(const QString &statement, const PersonName &author)
{
    const QString stem = author.surname.size() > 5 ? author.surname.chopped(2) : author.surname;
    return statement.contains(stem, Qt::CaseInsensitive);
}

QString field(const BookFields &fields, BookField column)
{
    return tidy(BookValue(fields, column));
}

// The title without the other title information it already carries: import-marc keeps in the
// title column as much of it as fits (" : " and its first parts) and the whole in the fuller
// record, which the description gives once.
QString titleWithoutOther(const QString &title, const QString &other)
{
    const QStringList parts = other.split(QStringLiteral(" : "));
    for (qsizetype taken = parts.size(); taken >= 1; --taken) {
        const QString tail = QStringLiteral(" : ") + parts.first(taken).join(QStringLiteral(" : "));
        if (title.size() > tail.size() && title.endsWith(tail))
            return title.chopped(tail.size());
    }
    return title;
}

bool endsWithStop(const QString &text)
{
    return !text.isEmpty() && QStringLiteral(".?!…").contains(text.back());
}

// ГОСТ 7.1-2003 4.3: a full stop of the preceding element is not repeated before the next
// mark that begins with one (". – " after "ил." is " – "); a question or exclamation mark stays.
QString joinAreas(const QStringList &areas)
{
    QString text;
    for (const QString &area : areas) {
        if (text.isEmpty())
            text = area;
        else
            text += (endsWithStop(text) ? QStringLiteral(" – ") : kAreaSeparator) + area;
    }
    return text;
}

// ГОСТ 7.1-2003 4.3: the description ends with a full stop.
QString closed(const QString &text)
{
    return text.isEmpty() || endsWithStop(text) ? text : text + u'.';
}

QStringList splitList(const QString &text)
{
    QStringList parts;
    for (const QString &part : text.split(u';'))
        if (const QString value = tidy(part); !value.isEmpty())
            parts.append(value);
    return parts;
}

// The first statement of responsibility: the names of the persons of one function. Returns the
// statement and how many persons it names (4 for "и др." already typed).
struct FirstStatement {
    QString text;
    int persons = 0;
};

FirstStatement firstStatement(const QString &group)
{
    static const QRegularExpression etAl(QStringLiteral("\\[?\\s*и\\s+др\\.?\\s*\\]?$"));
    if (etAl.match(group).hasMatch())
        return {group, 4};
    // A group is a list of names only when every comma-separated part is one; then each is
    // written in the direct form. Anything else ("под ред. В. С. Мхитаряна") stays as typed.
    QStringList names;
    for (const QString &part : group.split(u',')) {
        const std::optional<PersonName> name = ParsePersonName(part);
        if (!name)
            return {group, 0};
        names.append(StatementForm(*name));
    }
    // ГОСТ 7.1-2003 5.2.6.8: one, two or three persons of one function are all given;
    // 5.2.6.9: of four and more, the first is given with "[и др.]" (biblatex-gost: maxnames=3,
    // "и др." in square brackets).
    if (names.size() >= 4)
        return {names.first() + QStringLiteral(" [и др.]"), int(names.size())};
    return {names.join(QStringLiteral(", ")), int(names.size())};
}

struct TitleArea {
    QString text;
    QString statement; // the statements of responsibility as given, without the " / "
    bool underHeading = false;
};

// ГОСТ 7.1-2003 5.2: the title and statement of responsibility area.
TitleArea titleArea(const BookFields &fields, const FullerRecord &fuller,
                    const std::optional<PersonName> &author)
{
    // 5.2.3: the title proper as the book gives it; a book with none gets one formulated by
    // the cataloguer in square brackets.
    QString text = field(fields, BookField::Title);
    if (text.isEmpty())
        text = QStringLiteral("[Без заглавия]");
    // 5.2.5: other title information after " : ".
    if (const QString other = tidy(fuller.otherTitle); !other.isEmpty())
        text = withoutClosingStop(titleWithoutOther(text, other)) + QStringLiteral(" : ") + other;

    // 5.2.6: statements of responsibility after " / ", different groups (functions) after " ; ".
    // Without a typed statement, the author column gives the first one: a person's name in the
    // direct form, anything else as it stands.
    // A typed statement that does not name the author ("пер. с англ. И. Иванова") follows the
    // author's, which comes first (5.2.6.3: the persons of the main responsibility first).
    QStringList groups = splitList(fuller.responsibility);
    if (author && !namesAuthor(groups.join(u' '), *author))
        groups.prepend(StatementForm(*author));
    else if (groups.isEmpty())
        if (const QString other = field(fields, BookField::Author); !other.isEmpty())
            groups.append(other);
    TitleArea area;
    if (!groups.isEmpty()) {
        const FirstStatement first = firstStatement(groups.first());
        groups.first() = first.text;
        // ГОСТ 7.80-2000 5.2: the heading names one person, the first of up to three; a work of
        // four and more is entered under its title (read from a stored page). The statement
        // repeats the author: the first statement of responsibility is mandatory (ГОСТ Р
        // 7.0.100-2018 7.3.4 says so of the identifying resource; 7.1-2003 5.2.6.8 of a book).
        area.underHeading = author && first.persons < 4;
        area.statement = groups.join(QStringLiteral(" ; "));
        text = withoutClosingStop(text) + QStringLiteral(" / ") + area.statement;
    } else {
        area.underHeading = author.has_value();
    }
    area.text = text;
    return area;
}

// ГОСТ 7.1-2003 5.5: place(s) " ; " between them, " : " before the publisher, ", " before the
// date. A missing place is "[Б. м.]", a missing publisher "[б. и.]" (both in 5.5), and the two
// missing side by side share one pair of brackets, as neighbouring supplied elements of one
// area do (4.3): "[Б. м. : б. и.]". biblatex-gost has no form for either. A missing
// year is left out: the standard wants a date found or estimated by the cataloguer, which no
// program can give. A record with none of the three has no publication area at all. A book in
// Latin script takes the Latin abbreviations, "[S. l.]" and "[s. n.]" (ГОСТ 7.1-2003 5.5, after
// ISBD): the description is in the language of the book.
QString publicationArea(const BookFields &fields, const FullerRecord &fuller)
{
    const QStringList places = splitList(fuller.places);
    const QString publisher = field(fields, BookField::Publisher), year = field(fields, BookField::Year);
    if (places.isEmpty() && publisher.isEmpty() && year.isEmpty())
        return {};
    const bool latin = inLatinScript(fields);
    const QString noPlace = latin ? QStringLiteral("S. l.") : QStringLiteral("Б. м.");
    const QString noPublisher = latin ? QStringLiteral("s. n.") : QStringLiteral("б. и.");
    QString text;
    if (places.isEmpty() && publisher.isEmpty())
        text = u'[' + noPlace + QStringLiteral(" : ") + noPublisher + u']';
    else
        text = (places.isEmpty() ? u'[' + noPlace + u']' : places.join(QStringLiteral(" ; "))) +
               QStringLiteral(" : ") + (publisher.isEmpty() ? u'[' + noPublisher + u']' : publisher);
    if (!year.isEmpty())
        text += QStringLiteral(", ") + year;
    return text;
}

// ГОСТ 7.1-2003 5.6: the extent as stored; a bare number is a count of pages and gets "с.".
QString physicalArea(const BookFields &fields)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString extent = field(fields, BookField::Extent);
    return digits.match(extent).hasMatch() ? extent + QStringLiteral(" с.") : extent;
}

// ГОСТ 7.1-2003 5.7: the series in parentheses, its numbering after " ; ". A volume of a set
// whose title proper already begins with the set's title ("Задачи и этюды. Вып. 13", as
// import-marc writes a volume) is described as that volume (7.1-2003 6.2, the description of a
// part under the common title): the set is not given again as a series.
QString seriesArea(const BookFields &fields, const FullerRecord &fuller)
{
    const QString series = tidy(fuller.series), number = tidy(fuller.seriesNumber);
    if (series.isEmpty())
        return {};
    if (TextOrder::Composed(field(fields, BookField::Title)).startsWith(series, Qt::CaseInsensitive))
        return {};
    return u'(' + series + (number.isEmpty() ? QString() : QStringLiteral(" ; ") + number) + u')';
}

// ГОСТ 7.1-2003 5.9: the standard number with its abbreviation.
QString isbnArea(const BookFields &fields)
{
    const QString isbn = field(fields, BookField::Isbn);
    if (isbn.isEmpty() || isbn.startsWith(QLatin1String("ISBN"), Qt::CaseInsensitive))
        return isbn;
    return QStringLiteral("ISBN ") + isbn;
}

} // namespace

BibliographicDescription DescribeBook(const BookFields &stored, const FullerRecord &fuller)
{
    // A value cut to fit Main is described whole.
    const BookFields fields = WithWholeValues(stored, fuller);
    BibliographicDescription description;
    const std::optional<PersonName> author = ParsePersonName(field(fields, BookField::Author));
    const TitleArea title = titleArea(fields, fuller, author);
    // ГОСТ 7.80-2000: a person in the heading is written surname first, a comma, initials.
    if (title.underHeading)
        description.heading = HeadingForm(*author);
    // ГОСТ 7.51-98 (the tracing): an added entry under each other person the statement names.
    for (const PersonName &person : PersonsNamedIn(title.statement)) {
        const QString heading = HeadingForm(person);
        if (heading != description.heading && !description.addedEntries.contains(heading))
            description.addedEntries.append(heading);
    }

    description.areas.append(title.text);
    // ГОСТ 7.1-2003 5.3: the edition statement as the book gives it (ГОСТ Р 7.0.100-2018 7.3.5
    // makes it mandatory in the identifying resource).
    if (const QString edition = tidy(fuller.edition); !edition.isEmpty())
        description.areas.append(edition);
    if (const QString publication = publicationArea(fields, fuller); !publication.isEmpty())
        description.areas.append(publication);
    description.physicalArea = int(description.areas.size());
    if (const QString physical = physicalArea(fields); !physical.isEmpty())
        description.areas.append(physical);
    if (const QString series = seriesArea(fields, fuller); !series.isEmpty())
        description.areas.append(series);
    // The area of content form and media type that ГОСТ Р 7.0.100-2018 added ("Текст :
    // непосредственный") is left out, as lists of a library's printed books leave it.
    if (const QString isbn = isbnArea(fields); !isbn.isEmpty()) {
        description.isbnArea = int(description.areas.size());
        description.areas.append(isbn);
    }
    return description;
}

QString BibliographicDescription::Body() const
{
    return closed(joinAreas(areas));
}

QString BibliographicDescription::Text() const
{
    // ГОСТ 7.80-2000: the heading ends with its initials' full stop; the title follows it.
    return heading.isEmpty() ? Body() : heading + u' ' + Body();
}

QStringList BibliographicDescription::CardParagraphs() const
{
    // The card's indented layout starts the physical description and the ISBN on paragraphs of
    // their own; the area separator before each becomes the full stop closing the paragraph.
    const int isbn = isbnArea < 0 ? int(areas.size()) : isbnArea;
    QStringList paragraphs;
    const auto add = [&](int from, int to) {
        if (from < to)
            paragraphs.append(closed(joinAreas(areas.mid(from, to - from))));
    };
    add(0, physicalArea);
    add(physicalArea, isbn);
    add(isbn, int(areas.size()));
    return paragraphs;
}

QString SortHeading(const BibliographicDescription &description, const BookFields &fields)
{
    return description.heading.isEmpty()
               ? TextOrder::Composed(BookValue(fields, BookField::Title)).simplified()
               : description.heading;
}
