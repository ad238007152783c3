#include "MarcExport.h"

#include "MarcMapping.h"
#include "YazHandles.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/exchange/ExportFile.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/ReadOnlyCatalogue.h"

#include <QDate>
#include <QRegularExpression>

namespace {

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
    for (const QString &value : {BookValue(values, BookField::Author), BookValue(values, BookField::Title)})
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

// The title and the other title information as 200$a and its 200$e (245$a and $b), split so
// that import-marc, which appends other title information to the title while it fits, gives
// back both the title column and the whole other title information. `otherParts` are the
// subfields the other title information is written as. Where the title does not end with the
// other title information and both would fit the column together (a title typed in the grid
// and the other title information in the description window), the title comes back with it
// appended, as from any record.
struct TitleSplit {
    QString proper;
    QStringList other;
};

QString titleAsImported(const QString &proper, const QStringList &other)
{
    QString title = proper;
    for (const QString &part : other) {
        const QString addition = QStringLiteral(" : ") + part;
        if (title.size() + addition.size() > kBookColumns[BookIndex(BookField::Title)].size)
            break;
        title += addition;
    }
    return title;
}

TitleSplit splitTitle(const QString &title, const QStringList &otherParts)
{
    if (otherParts.isEmpty()) {
        const auto [proper, other] = titleParts(title);
        return {proper, other.isEmpty() ? QStringList() : QStringList{other}};
    }
    // As one subfield, or in the parts an import joined (each a subfield of its own, so that the
    // title takes as many of them as fit, as it did).
    const QStringList whole{otherParts.join(QStringLiteral(" : "))};
    for (const QStringList &parts : {otherParts, whole}) {
        for (qsizetype taken = parts.size(); taken >= 1; --taken) {
            const QString tail = QStringLiteral(" : ") + parts.first(taken).join(QStringLiteral(" : "));
            if (title.size() > tail.size() && title.endsWith(tail)) {
                const QString proper = title.chopped(tail.size());
                if (titleAsImported(proper, parts) == title)
                    return {proper, parts};
            }
        }
        if (titleAsImported(title, parts) == title)
            return {title, parts};
    }
    return {title, whole};
}

// A whole title that Main's column had to cut is the title proper as the source wrote it: it is
// written as it stands, so that the import cuts it again and keeps it whole.
TitleSplit wholeTitleSplit(const BookValues &values, const FullerRecord &fuller,
                           const QStringList &otherParts)
{
    if (!fuller.wholeTitle.isEmpty() && BookValue(values, BookField::Title) == fuller.wholeTitle)
        return {fuller.wholeTitle, otherParts};
    return splitTitle(BookValue(values, BookField::Title), otherParts);
}

QStringList partsOf(const QString &value, const QString &separator)
{
    return value.isEmpty() ? QStringList() : value.split(separator);
}

// The subfields `code` of each part, for a repeated subfield.
std::vector<std::pair<char, QString>> repeated(char code, const QStringList &parts)
{
    std::vector<std::pair<char, QString>> subfields;
    for (const QString &part : parts)
        subfields.emplace_back(code, part);
    return subfields;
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
    void Data(const char *tag, const char *indicators, const std::vector<std::pair<char, QString>> &subfields)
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

void buildRusmarc(RecordBuilder &record, const BookValues &values, qint64 key, const FullerRecord &fuller)
{
    const bool russian = cyrillic(values);
    const QString year = fourDigitYear(BookValue(values, BookField::Year));
    // 100$a: entry date, publication dates, audience unknown, not a government publication,
    // language, no transliteration, Unicode (50), script.
    const QString coded = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + u'd' +
                          (year.isEmpty() ? QStringLiteral("    ") : year) + QStringLiteral("    u  y0") +
                          (russian ? QStringLiteral("rus") : QStringLiteral("und")) +
                          QStringLiteral("y50      ") +
                          (russian ? QStringLiteral("ca") : QStringLiteral("ba"));
    const TitleSplit title =
        wholeTitleSplit(values, fuller, partsOf(fuller.otherTitle, QStringLiteral(" : ")));
    const std::optional<PersonParts> person = personParts(BookValue(values, BookField::Author));
    // The first statement of responsibility is 200$f, the others 200$g. An author that is no
    // person's name (a body, a statement typed there) is the first statement, unless it is that
    // already: import-marc takes only a person into Автор and keeps the statements whole.
    const QStringList statements = partsOf(fuller.responsibility, QStringLiteral(" ; "));
    const bool authorAsStatement =
        !person && (statements.isEmpty() || statements.first() != BookValue(values, BookField::Author));
    std::vector<std::pair<char, QString>> titleField{{'a', title.proper}};
    for (const QString &other : title.other)
        titleField.emplace_back('e', other);
    if (authorAsStatement)
        titleField.emplace_back('f', BookValue(values, BookField::Author));
    for (qsizetype i = 0; i < statements.size(); ++i)
        titleField.emplace_back(i == 0 ? 'f' : 'g', statements[i]);
    std::vector<std::pair<char, QString>> publication =
        repeated('a', partsOf(fuller.places, QStringLiteral(" ; ")));
    publication.emplace_back('c', BookValue(values, BookField::Publisher));
    publication.emplace_back('d', BookValue(values, BookField::Year));

    record.Leader(kRusmarcLeader);
    record.Control("001", QString::number(key));
    record.Data("010", "  ", {{'a', BookValue(values, BookField::Isbn)}});
    record.Data("100", "  ", {{'a', coded}});
    record.Data("200", "1 ", titleField);
    record.Data("205", "  ", {{'a', fuller.edition}});
    record.Data("210", "  ", publication);
    record.Data("215", "  ", {{'a', BookValue(values, BookField::Extent)}});
    record.Data("225", "1 ", {{'a', fuller.series}, {'v', fuller.seriesNumber}});
    record.Data("675", "  ", {{'a', BookValue(values, BookField::Udk)}});
    record.Data("686", "  ",
                {{'a', BookValue(values, BookField::Bbk)},
                 {'2', BookValue(values, BookField::Bbk).isEmpty() ? QString() : QStringLiteral("rubbk")}});
    if (person)
        record.Data("700", " 1", {{'a', person->surname}, {'b', person->initials}});
    record.Data("908", "  ", {{'a', fuller.authorMark}});
}

void buildMarc21(RecordBuilder &record, const BookValues &values, qint64 key, const FullerRecord &fuller)
{
    const bool russian = cyrillic(values);
    const QString year = fourDigitYear(BookValue(values, BookField::Year));
    // 008: entry date, a single known date (or none), place unknown, the book positions not
    // coded, language, cataloguing source other.
    const QString fixed = QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                          (year.isEmpty() ? QStringLiteral("nuuuu") : QStringLiteral("s") + year) +
                          QStringLiteral("    xx ") + QString(17, u'|') +
                          (russian ? QStringLiteral("rus") : QStringLiteral("und")) + QStringLiteral(" d");
    // 245$b is not repeated: the other title information goes whole.
    const TitleSplit title = wholeTitleSplit(
        values, fuller, fuller.otherTitle.isEmpty() ? QStringList() : QStringList{fuller.otherTitle});
    const std::optional<PersonParts> person = personParts(BookValue(values, BookField::Author));
    // As in RUSMARC: an author that is no person's name leads the statement of responsibility.
    QString statement = fuller.responsibility;
    if (!person && !BookValue(values, BookField::Author).isEmpty() &&
        !statement.startsWith(BookValue(values, BookField::Author)))
        statement = statement.isEmpty()
                        ? BookValue(values, BookField::Author)
                        : BookValue(values, BookField::Author) + QStringLiteral(" ; ") + statement;
    std::vector<std::pair<char, QString>> titleField{{'a', title.proper}};
    for (const QString &other : title.other)
        titleField.emplace_back('b', other);
    titleField.emplace_back('c', statement);
    std::vector<std::pair<char, QString>> publication =
        repeated('a', partsOf(fuller.places, QStringLiteral(" ; ")));
    publication.emplace_back('b', BookValue(values, BookField::Publisher));
    publication.emplace_back('c', BookValue(values, BookField::Year));
    const QString heading =
        person ? (person->initials.isEmpty() ? person->surname
                                             : person->surname + QStringLiteral(", ") + person->initials)
               : QString();

    record.Leader(kMarc21Leader);
    record.Control("001", QString::number(key));
    record.Control("008", fixed);
    record.Data("020", "  ", {{'a', BookValue(values, BookField::Isbn)}});
    record.Data("080", "  ", {{'a', BookValue(values, BookField::Udk)}});
    record.Data("084", "  ",
                {{'a', BookValue(values, BookField::Bbk)},
                 {'2', BookValue(values, BookField::Bbk).isEmpty() ? QString() : QStringLiteral("rubbk")}});
    record.Data("100", "1 ", {{'a', heading}});
    record.Data("245", person ? "10" : "00", titleField);
    record.Data("250", "  ", {{'a', fuller.edition}});
    record.Data("264", " 1", publication);
    record.Data("300", "  ", {{'a', BookValue(values, BookField::Extent)}});
    record.Data("490", "0 ", {{'a', fuller.series}, {'v', fuller.seriesNumber}});
    record.Data("908", "  ", {{'a', fuller.authorMark}});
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

QByteArray MarcRecordWriter::Record(const BookValues &values, qint64 key, const FullerRecord &fuller)
{
    RecordBuilder record(handles_->marc.get());
    if (options_.flavour == MarcFlavour::Marc21)
        buildMarc21(record, values, key, fuller);
    else
        buildRusmarc(record, values, key, fuller);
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

int ExportMarc(const CatalogueAddress &catalogue, const QString &path, const MarcExportOptions &options)
{
    CatalogueForReading reading(catalogue);
    reading.RequireProgramOpens();
    CatalogueStore &store = reading.Store();
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    const qint64 total = options.progress ? store.Books().Count() : 0;

    ExportFile file(path);
    MarcRecordWriter writer(options);
    int written = 0;
    BookValues values;
    FullerRecord fuller;
    store.Books().ReadEach([&](CatalogueBook &book) {
        for (int c = 0; c < int(values.size()); ++c)
            values[size_t(c)] = book.fields[size_t(c)].trimmed();
        // The fuller record is empty where the catalogue has no table Details.
        for (const FullerColumn &column : kFullerColumns)
            fuller.*column.member = (book.fuller.*column.member).trimmed();
        // The whole value of a column that was cut goes out, so that the file gives it back.
        file.Write(writer.Record(WithWholeValues(values, fuller), book.key, fuller));
        ++written;
        if (options.progress && written % 1000 == 0)
            options.progress(written, total);
    });
    file.Write(writer.Finish());
    file.Finish();
    if (options.progress)
        options.progress(written, total);
    return written;
}
