#include "ReadersImport.h"

#include "ReaderRules.h"
#include "catalogue/CsvReader.h"
#include "catalogue/TextDecoding.h"

#include <QRegularExpression>
#include <QSet>

namespace {

struct ReaderColumns {
    int surname = -1, name = -1, patronymic = -1, group = -1, card = -1, birthYear = -1;
};

ReaderColumns columnsOf(const QStringList &header)
{
    const std::vector<int> at = HeaderColumns(
        header,
        {QStringLiteral("фамилия"), QStringLiteral("имя"), QStringLiteral("отчество"),
         QStringLiteral("класс"), QStringLiteral("билет"), QStringLiteral("год рождения")},
        [](const QString &name) {
            throw Exception(
                QStringLiteral("Столбец «%1» назван в заголовке дважды. Читатели не добавлены.").arg(name));
        });
    const ReaderColumns columns{at[0], at[1], at[2], at[3], at[4], at[5]};
    QStringList missing;
    if (columns.surname < 0)
        missing.append(QStringLiteral("Фамилия"));
    if (columns.name < 0)
        missing.append(QStringLiteral("Имя"));
    if (columns.patronymic < 0)
        missing.append(QStringLiteral("Отчество"));
    if (columns.group < 0)
        missing.append(QStringLiteral("Класс"));
    if (!missing.isEmpty())
        throw Exception(
            QStringLiteral("В заголовке файла нет столбцов: %1. Нужны столбцы Фамилия, Имя, Отчество, "
                           "Класс и, если есть, Билет и Год рождения. Читатели не добавлены.")
                .arg(missing.join(QStringLiteral(", "))));
    return columns;
}

const QRegularExpression &generatedCard()
{
    static const QRegularExpression pattern(QStringLiteral("^R(\\d{6,})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

ReaderCategory categoryOf(const QString &group)
{
    const std::optional<ReaderCategory> named = CategoryFromName(group);
    return named && *named != ReaderCategory::Other ? *named : ReaderCategory::Pupil;
}

qint64 highestGeneratedCard(const std::vector<Reader> &readers)
{
    qint64 highest = 0;
    for (const Reader &reader : readers)
        if (const QRegularExpressionMatch match = generatedCard().match(reader.card.trimmed());
            match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    return highest;
}

QString generatedCardText(qint64 number)
{
    return QStringLiteral("R%1").arg(number, 6, 10, QLatin1Char('0'));
}

} // namespace

QString NextCardNumber(const std::vector<Reader> &readers)
{
    return generatedCardText(highestGeneratedCard(readers) + 1);
}

ReadersRefused::ReadersRefused(std::vector<SkippedRow> rows)
    : RowsRefused(QStringLiteral("Читатели не добавлены, ничего не сохранено; исправьте строки файла:"),
                  std::move(rows))
{
}

std::vector<Reader> ReadReaders(const QByteArray &bytes, const LendingIndex &index, const QDate &today)
{
    const QString text = DecodeText(bytes).text;
    CsvReader csv(text, CsvReader::GuessSeparator(text));
    QStringList header;
    if (!csv.Next(header))
        throw Exception(QStringLiteral("Файл читателей пуст. Читатели не добавлены."));
    const ReaderColumns columns = columnsOf(header);

    std::vector<Reader> readers;
    std::vector<SkippedRow> bad;
    QHash<QString, int> cardLines; // the cards the file itself gives, with their lines
    QStringList fields;
    while (csv.Next(fields)) {
        if (fields.size() == 1 && fields[0].trimmed().isEmpty())
            continue;
        const int line = csv.RecordLine();
        Reader reader;
        reader.surname = RecordField(fields, columns.surname);
        reader.name = RecordField(fields, columns.name);
        reader.patronymic = RecordField(fields, columns.patronymic);
        reader.group = RecordField(fields, columns.group);
        reader.category = categoryOf(reader.group);
        reader.card = RecordField(fields, columns.card);
        QStringList reasons;
        QString year = RecordField(fields, columns.birthYear);
        if (!year.isEmpty()) {
            bool number = false;
            reader.birthYear = year.toInt(&number);
            if (!number) {
                reasons.append(
                    QStringLiteral("год рождения «%1» не год от 1900 до %2").arg(year).arg(today.year()));
                reader.birthYear.reset();
            }
        }
        reasons += ReaderFaults(index, reader, today);
        if (!reader.card.isEmpty()) {
            const QString key = ScanKey(reader.card);
            if (cardLines.contains(key))
                reasons.append(QStringLiteral("билет %1 уже указан в строке %2")
                                   .arg(reader.card)
                                   .arg(cardLines.value(key)));
            cardLines.insert(key, line);
        }
        if (!reasons.isEmpty()) {
            bad.push_back({QStringLiteral("строка %1").arg(line), reasons.join(QStringLiteral("; "))});
            continue;
        }
        readers.push_back(std::move(reader));
    }
    if (!bad.empty())
        throw ReadersRefused(std::move(bad));
    if (readers.empty())
        throw Exception(QStringLiteral("В файле нет ни одного читателя. Читатели не добавлены."));

    // Cards are given once every row is known, so that a generated one never takes a card a
    // later row of the file names.
    // A copy's barcode changed by hand may have the form too: such a card is passed over.
    qint64 next = std::max(highestGeneratedCard(index.Snapshot().readers), highestGeneratedCard(readers));
    for (Reader &reader : readers) {
        if (!reader.card.isEmpty())
            continue;
        do
            reader.card = generatedCardText(++next);
        while (index.CopyByBarcode(reader.card));
    }
    return readers;
}
