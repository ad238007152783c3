#include "CsvImport.h"

#include "CatalogueSchema.h"
#include "CsvReader.h"
#include "platform/application/Exception.h"
#include "platform/data/SqliteStatement.h"

#include <QFile>
#include <QStringDecoder>
#include <sqlite3.h>

namespace {

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Exception(QStringLiteral("the CSV file is not valid UTF-8 text"));
    return text;
}

// Maps each CSV column to the catalogue column of the same name (-1: not a book column).
std::vector<int> mapHeader(const QStringList &header)
{
    std::vector<int> map;
    for (const QString &name : header) {
        int found = -1;
        for (size_t c = 0; c < kBookColumns.size(); ++c)
            if (BookColumnName(int(c)).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                found = int(c);
        if (found < 0)
            throw Exception(QStringLiteral("line 1: \"%1\" is not a column of the catalogue").arg(name));
        map.push_back(found);
    }
    return map;
}

struct Database {
    sqlite3 *db = nullptr;
    ~Database() { sqlite3_close(db); }
};

} // namespace

CsvImportResult ImportCsv(const QString &cataloguePath, const QByteArray &csvBytes)
{
    const QString text = decodeUtf8(csvBytes);
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList fields;
    if (!reader.Next(fields))
        throw Exception(QStringLiteral("the CSV file is empty: a header row is needed"));
    const std::vector<int> columns = mapHeader(fields);

    Database database;
    if (!QFile::exists(cataloguePath))
        throw Exception(QStringLiteral("%1 does not exist").arg(cataloguePath));
    if (sqlite3_open_v2(QFile::encodeName(cataloguePath).constData(), &database.db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(database.db)));

    QStringList names, marks;
    for (int c : columns) {
        names.append(QuoteIdentifier(BookColumnName(c)));
        marks.append(QStringLiteral("?"));
    }
    SqliteTransaction transaction(database.db);
    SqliteStatement insert(database.db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(QuoteIdentifier(kCatalogueTable), names.join(u','), marks.join(u',')));
    CsvImportResult result;
    while (reader.Next(fields)) {
        if (fields.size() == 1 && fields[0].isEmpty())
            continue;  // a blank line
        const int line = reader.RecordLine();
        if (fields.size() != qsizetype(columns.size()))
            throw Exception(QStringLiteral("line %1: %2 fields where the header has %3")
                                .arg(line).arg(fields.size()).arg(columns.size()));
        std::vector<QByteArray> values;
        for (size_t i = 0; i < columns.size(); ++i) {
            const BookColumn &column = kBookColumns[size_t(columns[i])];
            if (fields[qsizetype(i)].size() > column.size)
                throw Exception(QStringLiteral("line %1: the value of %2 is longer than %3 characters")
                                    .arg(line).arg(QString::fromUtf16(column.name)).arg(column.size));
            values.push_back(fields[qsizetype(i)].toUtf8());
        }
        for (size_t i = 0; i < values.size(); ++i)
            insert.Bind(int(i) + 1, values[i].isEmpty() ? std::nullopt : std::optional<QByteArrayView>(values[i]));
        try {
            insert.Step();
        } catch (const Exception &refused) {
            throw Exception(QStringLiteral("line %1: %2").arg(line).arg(refused.Message()));
        }
        insert.Reset();
        ++result.imported;
    }
    transaction.Commit();
    return result;
}
