#include "BookIntake.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/shelfmarks/AuthorMark.h"
#include "platform/data/snapshot/TextOrder.h"
#include "platform/failure/Exception.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kAuthorColumn = BookIndex(BookField::Author), kTitleColumn = BookIndex(BookField::Title),
              kPublisherColumn = BookIndex(BookField::Publisher), kYearColumn = BookIndex(BookField::Year),
              kExtentColumn = BookIndex(BookField::Extent), kIsbnColumn = BookIndex(BookField::Isbn);

// The text before the first bracket that `text` opens and does not close.
QString withoutUnclosedBracket(const QString &text)
{
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'(' || text[i] == u'[')
            open.push_back(i);
        else if ((text[i] == u')' || text[i] == u']') && !open.empty())
            open.pop_back();
    }
    return open.empty() ? text : text.left(open.front()).trimmed();
}

// What names an ISBN when it is looked for: its ISBN-13, or where it is no valid ISBN, its
// digits as written (the same wrong ISBN twice is the same book); empty without digits.
QString isbnKey(const QString &isbn)
{
    if (const QString key = Isbn13(isbn); !key.isEmpty())
        return key;
    QString digits;
    for (QChar c : isbn)
        if (c.isDigit() || c == u'X' || c == u'x')
            digits += c.toUpper();
    return digits.isEmpty() ? QString() : u'#' + digits;
}

// Letters and digits only, in one case, ё as е: "Толстой, Л.Н." and "толстой л. н." match.
QString normalised(const QString &value)
{
    QString text;
    for (QChar c : TextOrder::Composed(value).toLower())
        if (c.isLetterOrNumber())
            text += c == u'ё' ? u'е' : c;
    return text;
}

QString bookKey(const QStringList &authorTitleYearPublisher)
{
    QStringList parts;
    bool any = false;
    for (const QString &value : authorTitleYearPublisher) {
        parts.append(normalised(value));
        any = any || !parts.back().isEmpty();
    }
    return any ? parts.join(u'\x1f') : QString();
}

// The book values of a measured record, as text.
BookValues bookValues(const MeasuredRecord &record)
{
    BookValues values;
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = record.BookValue(int(c));
    return values;
}

QString bookKey(const BookValues &values)
{
    return bookKey(QStringList{values[kAuthorColumn], values[kTitleColumn], values[kYearColumn],
                               values[kPublisherColumn]});
}

QString sourceKey(const FullerRecord &fuller)
{
    const QString id = fuller.sourceId.trimmed();
    return id.isEmpty() ? QString() : fuller.source.trimmed() + u'\x1f' + id;
}

// An ISBN that is stored although it is wrong: the librarian sees it listed and can mend it.
QString isbnNote(const QString &isbn)
{
    if (isbn.trimmed().isEmpty())
        return {};
    const IsbnCheck check = CheckIsbn(isbn);
    if (check.verdict == IsbnVerdict::WrongCheckDigit)
        return Tr(Msg::IsbnNoteCheckDigit).arg(isbn, QString(check.expected));
    if (check.verdict == IsbnVerdict::NotAnIsbn)
        return Tr(Msg::IsbnNoteMalformed).arg(isbn);
    return {};
}

} // namespace

QString CutAtWord(const QString &value, int size)
{
    const QList<uint> characters = value.toUcs4();
    if (characters.size() <= size)
        return value;
    QList<uint> kept = characters.first(size);
    // Cut before the word that does not fit, unless the first word is longer than it all.
    if (characters[size] != u' ') {
        const qsizetype blank = kept.lastIndexOf(u' ');
        if (blank > 0)
            kept = kept.first(blank);
    }
    // The separators before the word left out go too; a full stop may close an abbreviation
    // ("352 с.") and stays.
    QString cut =
        QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size()).trimmed();
    if (const QString closed = withoutUnclosedBracket(cut); !closed.isEmpty())
        cut = closed;
    else
        cut.remove(u'[').remove(u'(');
    while (cut.size() > 1 && QStringLiteral(":;/=,").contains(cut.back()))
        cut = cut.chopped(1).trimmed();
    return cut;
}

QString CutToColumn(const QString &value, int column)
{
    const int size = kBookColumns[size_t(column)].size;
    if (CharacterCount(value) <= size)
        return value;
    if (column == kExtentColumn) {
        // The pages are the last number outside brackets before the first "с." (or "p."):
        // the roman numbers of the front matter and the unnumbered pages in brackets are left
        // out, and so are the leaves of plates after it.
        static const QRegularExpression unit(QStringLiteral("\\s(с|p)\\."));
        static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
        static const QRegularExpression number(QStringLiteral("\\d+"));
        if (const QRegularExpressionMatch found = unit.match(value); found.hasMatch()) {
            const QString before = value.left(found.capturedStart()).remove(bracketed);
            QRegularExpressionMatchIterator numbers = number.globalMatch(before);
            QString last;
            while (numbers.hasNext())
                last = numbers.next().captured();
            const QString extent = last + u' ' + found.captured(1) + u'.';
            if (!last.isEmpty() && CharacterCount(extent) <= size)
                return extent;
        }
    }
    return CutAtWord(value, size);
}

BookValues CutToColumns(BookValues values)
{
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = CutToColumn(values[c], int(c));
    return values;
}

FullerRecord CutToColumns(FullerRecord fuller)
{
    for (const FullerColumn &column : kFullerColumns)
        fuller.*column.member = CutAtWord((fuller.*column.member).trimmed(), column.size);
    return fuller;
}

BookIntake::BookIntake(CatalogueWriter &writer, const IntakeOptions &options)
    : writer_(writer), options_(options)
{
    for (const QString &isbn : writer_.ColumnValues(kIsbnColumn))
        if (const QString key = isbnKey(isbn); !key.isEmpty())
            isbns_.insert(key);
    for (const QStringList &row : writer_.Rows(
             {}, {FullerColumnName(&FullerRecord::source), FullerColumnName(&FullerRecord::sourceId)}))
        if (!row[1].trimmed().isEmpty())
            sources_.insert(row[0].trimmed() + u'\x1f' + row[1].trimmed());
}

bool BookIntake::Holds(const QString &isbn) const
{
    const QString key = isbnKey(isbn);
    return !key.isEmpty() && isbns_.contains(key);
}

QString BookIntake::duplicateOf(const BookValues &given, const FullerRecord &fuller, const QString &isbnKey)
{
    if (!isbnKey.isEmpty() && isbns_.contains(isbnKey))
        return Tr(Msg::MarcDuplicateIsbn)
            .arg(CutToColumn(TextOrder::Composed(given[kIsbnColumn]), kIsbnColumn));
    if (const QString source = sourceKey(fuller); !source.isEmpty())
        return sources_.contains(source) ? Tr(Msg::DuplicateSourceRecord).arg(fuller.sourceId, fuller.source)
                                         : QString();
    if (!isbnKey.isEmpty())
        return {};
    // Compared as Main holds them: cut values match the cut values stored.
    BookValues values;
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = CutToColumn(TextOrder::Composed(given[c]), int(c));
    return duplicateBook(values);
}

QString BookIntake::duplicateOf(const IncomingRecord &decided)
{
    const QString isbnKey = decided.IsbnKey(), sourceKey = decided.SourceKey();
    if (!isbnKey.isEmpty() && isbns_.contains(isbnKey))
        return Tr(Msg::MarcDuplicateIsbn).arg(decided.record.BookValue(kIsbnColumn));
    if (!sourceKey.isEmpty())
        return sources_.contains(sourceKey) ? Tr(Msg::DuplicateSourceRecord)
                                                  .arg(decided.record.FullerValue(&FullerRecord::sourceId),
                                                       decided.record.FullerValue(&FullerRecord::source))
                                            : QString();
    if (!isbnKey.isEmpty())
        return {};
    return duplicateBook(bookValues(decided.record));
}

QString BookIntake::duplicateBook(const BookValues &values)
{
    // Neither ISBN nor identifier: the book is known by what its description says.
    if (!booksRead_) {
        const QStringList columns{BookColumnName(kAuthorColumn), BookColumnName(kTitleColumn),
                                  BookColumnName(kYearColumn), BookColumnName(kPublisherColumn)};
        for (const QStringList &row : writer_.Rows(columns, {}))
            if (const QString key = bookKey(row); !key.isEmpty())
                books_.insert(key);
        booksRead_ = true;
    }
    if (const QString key = bookKey(values); !key.isEmpty() && books_.contains(key)) {
        QStringList known;
        for (int c : {kAuthorColumn, kTitleColumn, kPublisherColumn, kYearColumn})
            if (!values[size_t(c)].isEmpty())
                known.append(values[size_t(c)]);
        return Tr(Msg::DuplicateBook).arg(known.join(QStringLiteral(", ")));
    }
    return {};
}

void BookIntake::remember(const QString &isbnKey, const QString &sourceKey, const BookValues &values)
{
    if (!isbnKey.isEmpty())
        isbns_.insert(isbnKey);
    if (!sourceKey.isEmpty())
        sources_.insert(sourceKey);
    if (booksRead_)
        if (const QString key = bookKey(values); !key.isEmpty())
            books_.insert(key);
}

QString BookIntake::fit(BookValues &values, FullerRecord &fuller, QStringList &notes)
{
    for (size_t c = 0; c < values.size(); ++c) {
        // Measured as the writer stores it: composed (a decomposed й is one character).
        values[c] = TextOrder::Composed(values[c]);
        const int size = kBookColumns[c].size;
        if (CharacterCount(values[c]) <= size)
            continue;
        const QString column = QString::fromUtf16(kBookColumns[c].name);
        if (options_.strict)
            return Tr(Msg::ValueTooLong).arg(column).arg(size);
        const QString whole = values[c];
        values[c] = CutToColumn(whole, int(c));
        notes.append(Tr(Msg::MarcValueCut).arg(column, whole, values[c]));
        for (const WholeValueColumn &kept : kWholeValueColumns)
            if (kept.bookColumn == int(c))
                fuller.*kept.member = whole;
    }
    return {};
}

QString BookIntake::fit(FullerRecord &fuller, QStringList &notes)
{
    for (int c = 0; c < int(kFullerColumns.size()); ++c) {
        const FullerColumn &column = kFullerColumns[size_t(c)];
        QString &value = fuller.*column.member;
        value = TextOrder::Composed(value.trimmed());
        if (CharacterCount(value) <= column.size)
            continue;
        if (options_.strict)
            return Tr(Msg::ValueTooLong).arg(FullerColumnName(c)).arg(column.size);
        const QString whole = value;
        value = CutAtWord(whole, column.size);
        notes.append(Tr(Msg::MarcValueCut).arg(FullerColumnName(c), whole, value));
    }
    return {};
}

// Computed from the values as they came, before any is cut: a long list of authors still
// counts its authors, and the title is whole.
void BookIntake::fillAuthorMark(const BookValues &values, FullerRecord &fuller, QStringList &notes) const
{
    if (!options_.authorTable || !fuller.authorMark.trimmed().isEmpty())
        return;
    const QString &authors = values[kAuthorColumn], &title = values[kTitleColumn];
    try {
        fuller.authorMark = BookAuthorMark(*options_.authorTable, authors, title);
    } catch (const Exception &) {
        notes.append(
            Tr(Msg::AuthorMarkNotFound).arg(AuthorMarkHeading(authors, AuthorCount(authors), title)));
    }
}

ImportResult StoreDecidedRecords(const CatalogueAddress &catalogue, const IncomingRecords &records,
                                 const IntakeOptions &options, const Progress &progress)
{
    CatalogueWriter writer(catalogue);
    BookIntake intake(writer, options);
    ImportResult result;
    QStringList notes;
    for (size_t i = 0; i < records.size(); ++i) {
        QString refusal;
        notes.clear();
        switch (intake.AddDecided(records[i], notes, refusal)) {
        case BookIntake::Outcome::Added:
            ++result.imported;
            break;
        case BookIntake::Outcome::Duplicate:
            ++result.duplicates;
            break;
        case BookIntake::Outcome::Refused:
            result.skipped.push_back({records[i].where.Text(), refusal});
            break;
        }
        for (const QString &note : notes)
            result.notes.push_back({records[i].where.Text(), note});
        if (progress && i % 1024 == 0)
            progress(qint64(i), qint64(records.size()));
    }
    writer.Commit();
    if (progress)
        progress(qint64(records.size()), qint64(records.size()));
    return result;
}

BookIntake::Outcome BookIntake::AddDecided(const IncomingRecord &record, QStringList &notes, QString &refusal)
{
    if (!options_.allowDuplicates)
        if (const QString duplicate = duplicateOf(record); !duplicate.isEmpty()) {
            notes.append(duplicate);
            return Outcome::Duplicate;
        }
    refusal = writer_.Add(record.record);
    if (!refusal.isEmpty())
        return Outcome::Refused;
    // Nothing is remembered: the check-only run left out the records that repeat one before
    // them, so only what the catalogue holds by now can make one a duplicate.
    return Outcome::Added;
}

BookIntake::Outcome BookIntake::Add(BookValues values, FullerRecord fuller, QStringList &notes,
                                    QString &refusal, IncomingRecord *decided, BookValues *fitted)
{
    if (std::all_of(values.begin(), values.end(), [](const QString &value) { return value.isEmpty(); })) {
        refusal = Tr(Msg::MarcNothingToStore);
        return Outcome::Refused;
    }
    // The ISBN's key is worked out once, from the ISBN as Main will hold it.
    const QString isbn = isbnKey(CutToColumn(TextOrder::Composed(values[kIsbnColumn]), kIsbnColumn));
    if (!options_.allowDuplicates)
        if (const QString duplicate = duplicateOf(values, fuller, isbn); !duplicate.isEmpty()) {
            notes.append(duplicate);
            return Outcome::Duplicate;
        }
    fillAuthorMark(values, fuller, notes);
    // The whole values are the intake's to fill, from what it has to cut.
    for (const WholeValueColumn &kept : kWholeValueColumns)
        (fuller.*kept.member).clear();
    refusal = fit(values, fuller, notes);
    if (refusal.isEmpty())
        refusal = fit(fuller, notes);
    const QString source = sourceKey(fuller);
    if (refusal.isEmpty())
        refusal = options_.checkOnly
                      ? writer_.Check(values, fuller, decided ? &decided->record : nullptr, {isbn, source})
                      : writer_.Add(values, fuller);
    if (!refusal.isEmpty())
        return Outcome::Refused;
    if (const QString note = isbnNote(values[kIsbnColumn]); !note.isEmpty())
        notes.append(note);
    remember(isbn, source, values);
    if (fitted)
        *fitted = std::move(values);
    return Outcome::Added;
}
