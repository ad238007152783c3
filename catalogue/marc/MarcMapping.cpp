#include "MarcMapping.h"

#include "catalogue/CatalogueSchema.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

int columnSize(BookField column)
{
    return kBookColumns[BookIndex(column)].size;
}

// Elements that ISBD follows with a separator rather than a full stop (the publisher before
// ", year", the extent before " ; size") keep a final full stop: it closes an abbreviation
// ("Изд-во Ассоц.", "352 с.").
QString separatorsStripped(const QString &value)
{
    QString text = value.simplified();
    for (const char *mark : {":", ";", "/", "+", "=", ","})
        if (text.endsWith(QLatin1String(mark)))
            text = text.chopped(1).trimmed();
    return text;
}

// Whether the record says its subfields end without ISBD punctuation: MARC 21's leader/18 "c"
// (ISBD punctuation omitted) or "n" (non-ISBD, punctuation omitted), UNIMARC's leader/18 "n"
// (not in ISBD form). Such a record's values are taken as they stand, so a full stop that
// closes an abbreviation ("Междунар. акад.", "Т. 1 (гл.") is kept.
bool withoutIsbdPunctuation(const MarcRecord &record, MarcFlavour flavour)
{
    if (record.leader.size() <= 18)
        return false;
    const QChar form = record.leader[18];
    if (flavour == MarcFlavour::Marc21)
        return form == u'c' || form == u'n';
    return form == u'n';
}

bool namesBbk(const QString &system)
{
    const QString lower = system.trimmed().toLower();
    return lower.startsWith(QLatin1String("rubbk")) || lower == QLatin1String("bbk");
}

QString bbkOf(const MarcRecord &record, const QString &tag, bool firstAsFallback)
{
    for (const MarcField *field : record.Fields(tag))
        if (namesBbk(field->Subfield(u'2')) && !field->Subfield(u'a').isEmpty())
            return field->Subfield(u'a');
    return firstAsFallback ? record.Value(tag, u'a') : QString();
}

// The fields embedded in a volume's link to its set (461), as a record of their own.
MarcRecord setRecord(const MarcRecord &record)
{
    MarcRecord set;
    set.leader = record.leader;
    if (const MarcField *link = record.Field(QStringLiteral("461")))
        set.fields = EmbeddedFields(*link);
    return set;
}

QString firstOf(const MarcRecord &record, std::initializer_list<const char *> tags, QChar code)
{
    for (const char *tag : tags)
        if (const QString value = record.Value(QLatin1String(tag), code); !value.isEmpty())
            return value;
    return {};
}

// Reads the catalogue's values out of one record: with the cataloguer's ISBD punctuation taken
// off, or as they stand when the record says it has none.
class ValueReader {
public:
    explicit ValueReader(bool punctuated) : punctuated_(punctuated) {}

    BookValues Unimarc(const MarcRecord &record) const
    {
        BookValues values;
        BookValue(values, BookField::Udk) = separators(record.Value(QStringLiteral("675"), u'a'));
        BookValue(values, BookField::Bbk) = separators(bbkOf(record, QStringLiteral("686"), true));
        BookValue(values, BookField::Author) = unimarcAuthor(record);
        // A volume that names no author of its own has the set's.
        if (BookValue(values, BookField::Author).isEmpty())
            BookValue(values, BookField::Author) = unimarcAuthor(setRecord(record));
        BookValue(values, BookField::Title) = unimarcTitle(record);
        BookValue(values, BookField::Publisher) = separators(unimarcPublication(record, u'c'));
        BookValue(values, BookField::Year) = yearOf(unimarcPublication(record, u'd'));
        BookValue(values, BookField::Extent) = separators(record.Value(QStringLiteral("215"), u'a'));
        BookValue(values, BookField::Isbn) = isbnOf(record.Value(QStringLiteral("010"), u'a'));
        return values;
    }

    BookValues Marc21(const MarcRecord &record) const
    {
        BookValues values;
        BookValue(values, BookField::Udk) = separators(record.Value(QStringLiteral("080"), u'a'));
        BookValue(values, BookField::Bbk) = separators(bbkOf(record, QStringLiteral("084"), false));
        BookValue(values, BookField::Author) = marc21Author(record);
        BookValue(values, BookField::Title) = marc21Title(record);
        BookValue(values, BookField::Publisher) = separators(marc21Publication(record, u'b'));
        BookValue(values, BookField::Year) = yearOf(marc21Publication(record, u'c'));
        BookValue(values, BookField::Extent) = separators(record.Value(QStringLiteral("300"), u'a'));
        BookValue(values, BookField::Isbn) = isbnOf(record.Value(QStringLiteral("020"), u'a'));
        return values;
    }

    // A record without a heading of its own gives its one statement of responsibility to the
    // author column (see Unimarc(), Marc21()); the fuller record does not repeat it, and the
    // description takes the statement from the author column.
    FullerRecord UnimarcFuller(const MarcRecord &record) const
    {
        FullerRecord fuller;
        if (const MarcField *title = record.Field(QStringLiteral("200"))) {
            fuller.otherTitle = joined(title->Subfields(u'e'), QStringLiteral(" : "), true);
            fuller.responsibility =
                joined(title->Subfields(u'f') + title->Subfields(u'g'), QStringLiteral(" ; "), true);
        }
        fuller.edition = separators(record.Value(QStringLiteral("205"), u'a'));
        for (const char *tag : {"210", "214"})
            if (const MarcField *publication = record.Field(QLatin1String(tag));
                publication && fuller.places.isEmpty())
                fuller.places = joined(publication->Subfields(u'a'), QStringLiteral(" ; "));
        // A volume that names no place of its own has the set's, as it has its publisher.
        if (fuller.places.isEmpty())
            if (const MarcRecord set = setRecord(record);
                const MarcField *publication = set.Field(QStringLiteral("210")))
                fuller.places = joined(publication->Subfields(u'a'), QStringLiteral(" ; "));
        if (const MarcField *series = record.Field(QStringLiteral("225"))) {
            fuller.series = separators(series->Subfield(u'a'));
            fuller.seriesNumber = separators(series->Subfield(u'v'));
        } else if (record.Field(QStringLiteral("461"))) {
            fuller.series = separators(setTitle(record));
        }
        fuller.authorMark = separators(record.Value(QStringLiteral("908"), u'a'));
        return fuller;
    }

    FullerRecord Marc21Fuller(const MarcRecord &record) const
    {
        FullerRecord fuller;
        if (const MarcField *title = record.Field(QStringLiteral("245"))) {
            fuller.otherTitle = joined(title->Subfields(u'b'), QStringLiteral(" : "), true);
            fuller.responsibility = joined(title->Subfields(u'c'), QStringLiteral(" ; "), true);
        }
        fuller.edition = separators(record.Value(QStringLiteral("250"), u'a'));
        if (const MarcField *publication = marc21PublicationField(record))
            fuller.places = joined(publication->Subfields(u'a'), QStringLiteral(" ; "));
        if (const MarcField *series = record.Field(QStringLiteral("490"))) {
            fuller.series = separators(series->Subfield(u'a'));
            fuller.seriesNumber = separators(series->Subfield(u'v'));
        }
        fuller.authorMark = separators(record.Value(QStringLiteral("908"), u'a'));
        return fuller;
    }

private:
    // Repeated subfields as one value: each without the punctuation that ISBD puts before the
    // next, then joined with the separator ISBD writes between them. The title area's elements
    // lose a closing full stop too, as the title and the author do (it ends the area); elsewhere
    // it closes an abbreviation ("М.", "испр.") and stays.
    QString joined(const QStringList &values, const QString &separator, bool titleArea = false) const
    {
        QStringList parts;
        for (const QString &value : values)
            if (const QString part = titleArea ? stripped(value) : separators(value); !part.isEmpty())
                parts.append(part);
        return parts.join(separator);
    }

    // The set's title proper in a volume's link (461$t, or the embedded 200$a).
    static QString setTitle(const MarcRecord &record)
    {
        const MarcField *link = record.Field(QStringLiteral("461"));
        if (!link)
            return {};
        QString title = link->Subfield(u't');
        for (const MarcField &embedded : EmbeddedFields(*link))
            if (embedded.tag == QLatin1String("200") && !embedded.Subfield(u'a').isEmpty())
                title = embedded.Subfield(u'a');
        return title.isEmpty() ? link->Subfield(u'a') : title;
    }

    // The field of the publication (264 with second indicator 1, else the first 264, else 260).
    static const MarcField *marc21PublicationField(const MarcRecord &record)
    {
        for (const MarcField *field : record.Fields(QStringLiteral("264")))
            if (field->Indicator(1) == u'1')
                return field;
        if (const MarcField *field = record.Field(QStringLiteral("264")))
            return field;
        return record.Field(QStringLiteral("260"));
    }

    QString stripped(const QString &value) const
    {
        return punctuated_ ? WithoutIsbdPunctuation(value) : value.trimmed();
    }

    QString separators(const QString &value) const
    {
        return punctuated_ ? separatorsStripped(value) : value.trimmed();
    }

    QString person(const QString &surname, const QString &forenames) const
    {
        if (punctuated_)
            return PersonName(surname, forenames);
        const QString initials = Initials(forenames);
        return initials.isEmpty() ? surname.trimmed() : surname.trimmed() + u' ' + initials;
    }

    // A value the column holds whole, in a record without punctuation: the catalogue's own.
    bool asWritten(const QString &value, BookField column) const
    {
        return !punctuated_ && value.trimmed().size() <= columnSize(column);
    }

    // The first four digits in a row ("[2004]", "c1999", "2004-2006"), else the value as
    // written. A record without punctuation gives a date that fits the column as it stands;
    // a longer one ("1927. Gr. in-fol.") is still searched for its year.
    QString yearOf(const QString &value) const
    {
        if (asWritten(value, BookField::Year))
            return value.trimmed();
        int run = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            run = value[i].isDigit() ? run + 1 : 0;
            if (run == 4)
                return value.mid(i - 3, 4);
        }
        return stripped(value);
    }

    // The ISBN at the start of the value, without qualifiers such as "(pbk.)" or "в пер.".
    QString isbnOf(const QString &value) const
    {
        if (asWritten(value, BookField::Isbn))
            return value.trimmed();
        static const QRegularExpression leading(QStringLiteral("^\\s*([0-9][0-9Xx\\- ]*[0-9Xx])"));
        const QRegularExpressionMatch match = leading.match(value);
        if (match.hasMatch()) {
            QString token = match.captured(1);
            int digits = 0;
            for (QChar c : token)
                digits += c.isDigit() || c == u'X' || c == u'x';
            if (digits == 10 || digits == 13)
                return token.remove(u' ');
        }
        return stripped(value);
    }

    // A title of main parts with other title information appended after " : " while it fits.
    QString titleOf(const QStringList &mainParts, const QStringList &otherInformation) const
    {
        QStringList parts;
        for (const QString &part : mainParts)
            if (!stripped(part).isEmpty())
                parts.append(stripped(part));
        QString title = parts.join(QStringLiteral(". "));
        for (const QString &other : otherInformation) {
            const QString addition = QStringLiteral(" : ") + stripped(other);
            if (stripped(other).isEmpty() || title.size() + addition.size() > columnSize(BookField::Title))
                break;
            title += addition;
        }
        return title;
    }

    QString unimarcPerson(const MarcField &field) const
    {
        const QString forenames =
            field.Subfield(u'b').isEmpty() ? field.Subfield(u'g') : field.Subfield(u'b');
        return person(field.Subfield(u'a'), forenames);
    }

    // The first personal heading; a work entered under its title (a corporate body's, a
    // collection's) has none, and its statements of responsibility stay in the fuller record.
    QString unimarcAuthor(const MarcRecord &record) const
    {
        for (const char *tag : {"700", "701"})
            for (const MarcField *field : record.Fields(QLatin1String(tag)))
                if (!field->Subfield(u'a').isEmpty())
                    return unimarcPerson(*field);
        return {};
    }

    QString unimarcTitle(const MarcRecord &record) const
    {
        const MarcField *title = record.Field(QStringLiteral("200"));
        QStringList main;
        // One volume of a set: the set's title and the volume's number come first.
        if (const MarcField *link = record.Field(QStringLiteral("461"))) {
            QString setTitle = link->Subfield(u't');
            QString volume = link->Subfield(u'v');
            for (const MarcField &embedded : EmbeddedFields(*link)) {
                if (embedded.tag == QLatin1String("200")) {
                    setTitle = embedded.Subfield(u'a');
                    volume = embedded.Subfield(u'v').isEmpty() ? volume : embedded.Subfield(u'v');
                }
            }
            if (setTitle.isEmpty())
                setTitle = link->Subfield(u'a');
            main << setTitle << volume;
        }
        if (!title)
            return titleOf(main, {});
        if (main.isEmpty() || stripped(title->Subfield(u'a')) != stripped(main.last()))
            main << title->Subfield(u'a');
        return titleOf(main, title->Subfields(u'e'));
    }

    // The publication area of a volume, or of its set when the volume's own record leaves it
    // out.
    QString unimarcPublication(const MarcRecord &record, QChar code) const
    {
        if (const QString own = firstOf(record, {"210", "214"}, code); !own.isEmpty())
            return own;
        return firstOf(setRecord(record), {"210", "214"}, code);
    }

    QString marc21Person(const QString &name) const
    {
        const QString text = stripped(name);
        const int comma = text.indexOf(u',');
        if (comma < 0)
            return text;
        return person(text.left(comma), text.mid(comma + 1));
    }

    QString marc21Author(const MarcRecord &record) const
    {
        if (const QString name = record.Value(QStringLiteral("100"), u'a'); !name.isEmpty())
            return marc21Person(name);
        return {};
    }

    QString marc21Title(const MarcRecord &record) const
    {
        const MarcField *title = record.Field(QStringLiteral("245"));
        if (!title)
            return {};
        QString main;
        bool afterNumber = false;
        for (const MarcSubfield &subfield : title->subfields) {
            const QString part = stripped(subfield.value);
            if (part.isEmpty())
                continue;
            if (subfield.code == u'a') {
                main += main.isEmpty() ? part : QStringLiteral(" ") + part;
            } else if (subfield.code == u'n' || subfield.code == u'p') {
                main += (subfield.code == u'p' && afterNumber ? QStringLiteral(", ") : QStringLiteral(". ")) +
                        part;
                afterNumber = subfield.code == u'n';
            }
        }
        return titleOf({main}, title->Subfields(u'b'));
    }

    QString marc21Publication(const MarcRecord &record, QChar code) const
    {
        for (const MarcField *field : record.Fields(QStringLiteral("264")))
            if (field->Indicator(1) == u'1' && !field->Subfield(code).isEmpty())
                return field->Subfield(code);
        return firstOf(record, {"264", "260"}, code);
    }

    bool punctuated_;
};

} // namespace

// A full stop after an initial ("Le Clert L.", "Оруэлл Дж.") closes the name, not an element,
// and stays: the last word is one letter, or two starting with a capital.
bool closesInitial(const QString &text)
{
    if (!text.endsWith(u'.'))
        return false;
    const QString word = text.chopped(1).section(u' ', -1);
    const bool letters =
        !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
    return letters && (word.size() == 1 || (word.size() == 2 && word[0].isUpper()));
}

QString WithoutIsbdPunctuation(const QString &value)
{
    QString text = value.simplified();
    for (bool changed = true; changed && !text.isEmpty();) {
        changed = false;
        for (const char *mark : {":", "/", ";", "=", ",", "."}) {
            if (text.endsWith(QLatin1String(mark)) && !closesInitial(text)) {
                text = text.chopped(1).trimmed();
                changed = true;
            }
        }
    }
    return text;
}

// Capital letters each with its full stop and one blank between ("А. С."), the form the
// catalogue writes and Initials() gives back unchanged.
bool writtenAsInitials(const QString &names)
{
    for (qsizetype i = 0; i + 1 < names.size(); i += 3) {
        if (!names[i].isUpper() || names[i + 1] != u'.')
            return false;
        if (i + 2 == names.size())
            return true;
        if (names[i + 2] != u' ')
            return false;
    }
    return false;
}

QString Initials(const QString &names)
{
    if (writtenAsInitials(names))
        return names;
    QStringList initials;
    for (const QString &word : names.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // "Жан-Поль" and "Ж.-П." keep their hyphen; "А.Г." is two names.
        if (word.contains(u'-') && !word.startsWith(u'-')) {
            QStringList parts;
            for (const QString &part : word.split(u'-', Qt::SkipEmptyParts))
                if (part[0].isLetter())
                    parts.append(part.left(1) + u'.');
            if (!parts.isEmpty())
                initials.append(parts.join(u'-'));
            continue;
        }
        // An initial of two letters written as such ("Дж.") stays whole.
        const QStringList parts = word.split(u'.', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const bool writtenInitial =
                word.contains(u'.') && part.size() == 2 && part[0].isUpper() && part[1].isLower();
            if (part[0].isLetter())
                initials.append((writtenInitial ? part : part.left(1)) + u'.');
        }
    }
    return initials.join(u' ');
}

QString PersonName(const QString &surname, const QString &forenames)
{
    const QString name = WithoutIsbdPunctuation(surname);
    const QString initials = Initials(forenames);
    return initials.isEmpty() ? name : name + u' ' + initials;
}

// The catalogue's text: letters with their marks composed (MARC-8 and many records write the
// mark apart), and without control characters, such as UNIMARC's non-sorting marks (U+0088,
// U+0089) around a leading article.
QString catalogueText(const QString &value)
{
    bool controls = false, marks = false;
    for (QChar c : value) {
        controls = controls || c.category() == QChar::Other_Control;
        marks = marks || (c.unicode() >= 0x300 && c.combiningClass() != 0);
    }
    if (!controls && !marks)
        return value;
    QString text;
    text.reserve(value.size());
    for (QChar c : value)
        if (c.category() != QChar::Other_Control)
            text += c;
    return (marks ? text.normalized(QString::NormalizationForm_C) : text).simplified();
}

BookValues MapRecord(const MarcRecord &record, MarcFlavour flavour)
{
    const ValueReader reader(!withoutIsbdPunctuation(record, flavour));
    BookValues values = flavour == MarcFlavour::Marc21 ? reader.Marc21(record) : reader.Unimarc(record);
    for (QString &value : values)
        value = catalogueText(value);
    return values;
}

FullerRecord MapFullerRecord(const MarcRecord &record, MarcFlavour flavour)
{
    const ValueReader reader(!withoutIsbdPunctuation(record, flavour));
    FullerRecord fuller =
        flavour == MarcFlavour::Marc21 ? reader.Marc21Fuller(record) : reader.UnimarcFuller(record);
    // The record's own identifier and the organisation whose it is (001, 003), in both flavours.
    if (const MarcField *id = record.Field(QStringLiteral("001")))
        fuller.sourceId = id->data.trimmed();
    if (const MarcField *source = record.Field(QStringLiteral("003")))
        fuller.source = source->data.trimmed();
    for (const FullerColumn &column : kFullerColumns)
        fuller.*column.member = catalogueText(fuller.*column.member);
    return fuller;
}
