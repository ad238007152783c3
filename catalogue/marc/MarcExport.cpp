#include "MarcExport.h"

#include "MarcMapping.h"
#include "YazHandles.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/maintenance/CatalogueAccess.h"
#include "catalogue/maintenance/ExportFile.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/maintenance/ReadOnlyCatalogue.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <QDate>
#include <QRegularExpression>

namespace {

enum Column { Udk, Bbk, Author, Title, Publisher, Year, Extent, IsbnColumn };

// UNIMARC's leader: a new (n) printed text (a) monograph (m), two indicators and one-letter
// subfield codes, not in ISBD form (n): the values are the catalogue's as they stand, with no
// ISBD punctuation, so a final full stop is the value's own and import-marc keeps it. YAZ fills
// in the lengths and the base address.
const char kRusmarcLeader[] = "00000nam  2200000 n 450 ";
// MARC 21's: the same, in Unicode (leader/9 a), at minimal level (7), non-ISBD with the
// punctuation omitted (n).
const char kMarc21Leader[] = "00000nam a22000007n 4500";

struct PersonParts {
    QString surname;
    QString initials;
};

// "Пушкин А. С." or "Пушкин" as surname and initials; nothing for other forms (with a comma,
// or words without initials), which are kept as the statement of responsibility.
std::optional<PersonParts> personParts(const QString &author)
{
    static const QRegularExpression form(
        QStringLiteral("^([^,]+?)(?:\\s+((?:\\p{Lu}\\p{Ll}?\\.(?:-\\p{Lu}\\p{Ll}?\\.)?\\s*)+))?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = form.match(author.trimmed());
    // A surname is one word, or more before the initials ("Le Clert L."); a surname of several
    // words without initials is more likely a body or a statement, kept as written.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(1).contains(u' ')))
        return std::nullopt;
    // Initials that import-marc would write otherwise ("А.С." as "А. С.") stay in the
    // statement, so that the record gives back the name exactly as the catalogue has it.
    const QString initials = match.captured(2).trimmed();
    if (Initials(initials) != initials)
        return std::nullopt;
    return PersonParts{match.captured(1), initials};
}

bool cyrillic(const BookValues &values)
{
    for (const QString &value : {values[Author], values[Title]})
        for (QChar c : value)
            if (c.script() == QChar::Script_Cyrillic)
                return true;
    return false;
}

QString fourDigitYear(const QString &year)
{
    static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
    return four.match(year).hasMatch() ? year : QString();
}

// The title proper and other title information, split where ISBD puts " : ".
std::pair<QString, QString> titleParts(const QString &title)
{
    const qsizetype colon = title.indexOf(QLatin1String(" : "));
    if (colon < 0)
        return {title, {}};
    return {title.left(colon), title.mid(colon + 3)};
}

class RecordBuilder {
public:
    explicit RecordBuilder(yaz_marc_t mt) : mt_(mt) {}

    void Leader(const char *leader)
    {
        yaz_marc_reset(mt_);
        int ignored[6];
        yaz_marc_set_leader(mt_, leader, &ignored[0], &ignored[1], &ignored[2], &ignored[3], &ignored[4],
                            &ignored[5]);
    }
    void Control(const char *tag, const QString &data)
    {
        const QByteArray bytes = data.toUtf8();
        yaz_marc_add_controlfield(mt_, tag, bytes.constData(), size_t(bytes.size()));
    }
    // A data field with the subfields whose values are not empty; none at all when all are.
    void Data(const char *tag, const char *indicators,
              std::initializer_list<std::pair<char, QString>> subfields)
    {
        bool any = false;
        for (const auto &[code, value] : subfields)
            any = any || !value.isEmpty();
        if (!any)
            return;
        yaz_marc_add_datafield(mt_, tag, indicators, 2);
        for (const auto &[code, value] : subfields) {
            if (value.isEmpty())
                continue;
            const QByteArray bytes = code + value.toUtf8();
            yaz_marc_add_subfield(mt_, bytes.constData(), size_t(bytes.size()));
        }
    }

private:
    yaz_marc_t mt_;
};

void buildRusmarc(RecordBuilder &record, const BookValues &values, qint64 key)
{
    const bool russian = cyrillic(values);
    const QString year = fourDigitYear(values[Year]);
    // 100$a: entry date, publication dates, audience unknown, not a government publication,
    // language, no transliteration, Unicode (50), script.
    const QString coded = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + u'd' +
                          (year.isEmpty() ? QStringLiteral("    ") : year) + QStringLiteral("    u  y0") +
                          (russian ? QStringLiteral("rus") : QStringLiteral("und")) +
                          QStringLiteral("y50      ") +
                          (russian ? QStringLiteral("ca") : QStringLiteral("ba"));
    const auto [titleProper, otherTitle] = titleParts(values[Title]);
    const std::optional<PersonParts> person = personParts(values[Author]);

    record.Leader(kRusmarcLeader);
    record.Control("001", QString::number(key));
    record.Data("010", "  ", {{'a', values[IsbnColumn]}});
    record.Data("100", "  ", {{'a', coded}});
    record.Data("200", "1 ",
                {{'a', titleProper}, {'e', otherTitle}, {'f', person ? QString() : values[Author]}});
    record.Data("210", "  ", {{'c', values[Publisher]}, {'d', values[Year]}});
    record.Data("215", "  ", {{'a', values[Extent]}});
    record.Data("675", "  ", {{'a', values[Udk]}});
    record.Data("686", "  ",
                {{'a', values[Bbk]}, {'2', values[Bbk].isEmpty() ? QString() : QStringLiteral("rubbk")}});
    if (person)
        record.Data("700", " 1", {{'a', person->surname}, {'b', person->initials}});
}

void buildMarc21(RecordBuilder &record, const BookValues &values, qint64 key)
{
    const bool russian = cyrillic(values);
    const QString year = fourDigitYear(values[Year]);
    // 008: entry date, a single known date (or none), place unknown, the book positions not
    // coded, language, cataloguing source other.
    const QString fixed = QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                          (year.isEmpty() ? QStringLiteral("nuuuu") : QStringLiteral("s") + year) +
                          QStringLiteral("    xx ") + QString(17, u'|') +
                          (russian ? QStringLiteral("rus") : QStringLiteral("und")) + QStringLiteral(" d");
    const auto [titleProper, otherTitle] = titleParts(values[Title]);
    const std::optional<PersonParts> person = personParts(values[Author]);
    const QString heading =
        person ? (person->initials.isEmpty() ? person->surname
                                             : person->surname + QStringLiteral(", ") + person->initials)
               : QString();

    record.Leader(kMarc21Leader);
    record.Control("001", QString::number(key));
    record.Control("008", fixed);
    record.Data("020", "  ", {{'a', values[IsbnColumn]}});
    record.Data("080", "  ", {{'a', values[Udk]}});
    record.Data("084", "  ",
                {{'a', values[Bbk]}, {'2', values[Bbk].isEmpty() ? QString() : QStringLiteral("rubbk")}});
    record.Data("100", "1 ", {{'a', heading}});
    record.Data("245", person ? "10" : "00",
                {{'a', titleProper}, {'b', otherTitle}, {'c', person ? QString() : values[Author]}});
    record.Data("264", " 1", {{'b', values[Publisher]}, {'c', values[Year]}});
    record.Data("300", "  ", {{'a', values[Extent]}});
}

qint64 recordCount(sqlite3 *db)
{
    SqliteStatement count(db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
    return count.Step() ? count.Int(0) : 0;
}

} // namespace

struct MarcRecordWriter::Handles {
    YazMarc marc{yaz_marc_create()};
    Wrbuf buffer{wrbuf_alloc()};
};

MarcRecordWriter::MarcRecordWriter(const MarcExportOptions &options)
    : options_(options), handles_(new Handles)
{
    yaz_marc_xml(handles_->marc.get(), options_.xml ? YAZ_MARC_MARCXML : YAZ_MARC_ISO2709);
    if (options_.xml)
        yaz_marc_enable_collection(handles_->marc.get());
}

MarcRecordWriter::~MarcRecordWriter()
{
    delete handles_;
}

QByteArray MarcRecordWriter::Record(const BookValues &values, qint64 key)
{
    RecordBuilder record(handles_->marc.get());
    if (options_.flavour == MarcFlavour::Marc21)
        buildMarc21(record, values, key);
    else
        buildRusmarc(record, values, key);
    WRBUF buffer = handles_->buffer.get();
    wrbuf_rewind(buffer);
    if (options_.xml && !started_)
        wrbuf_puts(buffer, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    started_ = true;
    yaz_marc_write_mode(handles_->marc.get(), buffer);
    return QByteArray(wrbuf_buf(buffer), qsizetype(wrbuf_len(buffer)));
}

QByteArray MarcRecordWriter::Finish()
{
    WRBUF buffer = handles_->buffer.get();
    wrbuf_rewind(buffer);
    if (options_.xml && !started_)
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n</collection>\n");
    yaz_marc_write_trailer(handles_->marc.get(), buffer);
    return QByteArray(wrbuf_buf(buffer), qsizetype(wrbuf_len(buffer)));
}

int ExportMarc(const QString &cataloguePath, const QString &path, const MarcExportOptions &options)
{
    ReadOnlyCatalogue catalogue(cataloguePath);
    if (const QString failure = ProgramOpeningFailure(catalogue.Connection()); !failure.isEmpty())
        throw EDatabaseError(failure);
    QStringList columns{QuoteIdentifier(kKeyColumn)};
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        columns.append(QuoteIdentifier(BookColumnName(c)));
    SqliteStatement select(catalogue.Handle(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                   .arg(columns.join(u','), QuoteIdentifier(kCatalogueTable),
                                                        QuoteIdentifier(kKeyColumn)));
    const qint64 total = options.progress ? recordCount(catalogue.Handle()) : 0;

    ExportFile file(path);
    MarcRecordWriter writer(options);
    int written = 0;
    BookValues values;
    while (select.Step()) {
        for (int c = 0; c < int(values.size()); ++c) {
            const std::optional<QByteArrayView> text = select.Text(c + 1);
            values[size_t(c)] = text ? QString::fromUtf8(*text).trimmed() : QString();
        }
        file.Write(writer.Record(values, select.Int(0)));
        ++written;
        if (options.progress && written % 1000 == 0)
            options.progress(written, total);
    }
    file.Write(writer.Finish());
    file.Finish();
    if (options.progress)
        options.progress(written, total);
    return written;
}
