#include "BookIntake.h"

#include "Isbn.h"
#include "Messages.h"
#include "TextDecoding.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/snapshot/TextOrder.h"

#include <algorithm>

namespace {

constexpr int kIsbnColumn = 7;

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
    while (cut.size() > 1 && QStringLiteral(":;/=,").contains(cut.back()))
        cut = cut.chopped(1).trimmed();
    return cut;
}

BookValues CutToColumns(BookValues values)
{
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = CutAtWord(values[c], kBookColumns[c].size);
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
        if (const QString key = Isbn13(isbn); !key.isEmpty())
            isbns_.insert(key);
}

bool BookIntake::Holds(const QString &isbn) const
{
    const QString key = Isbn13(isbn);
    return !key.isEmpty() && isbns_.count(key);
}

QString BookIntake::fit(BookValues &values, QStringList &notes)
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
        values[c] = CutAtWord(whole, size);
        notes.append(Tr(Msg::MarcValueCut).arg(column, whole, values[c]));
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

BookIntake::Outcome BookIntake::Add(BookValues values, FullerRecord fuller, QStringList &notes,
                                    QString &refusal)
{
    if (std::all_of(values.begin(), values.end(), [](const QString &value) { return value.isEmpty(); })) {
        refusal = Tr(Msg::MarcNothingToStore);
        return Outcome::Refused;
    }
    const QString isbn = values[kIsbnColumn];
    if (!options_.allowDuplicates && Holds(isbn)) {
        notes.append(Tr(Msg::MarcDuplicateIsbn).arg(isbn));
        return Outcome::Duplicate;
    }
    refusal = fit(values, notes);
    if (refusal.isEmpty())
        refusal = fit(fuller, notes);
    if (refusal.isEmpty())
        refusal = writer_.Add(values, fuller);
    if (!refusal.isEmpty())
        return Outcome::Refused;
    if (const QString key = Isbn13(isbn); !key.isEmpty())
        isbns_.insert(key);
    return Outcome::Added;
}
