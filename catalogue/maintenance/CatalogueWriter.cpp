#include "CatalogueWriter.h"

#include "CatalogueAccess.h"
#include "Messages.h"
#include "TextDecoding.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/TextOrder.h"

#include <QStringList>
#include <sqlite3.h>

CatalogueWriter::CatalogueWriter(const QString &path)
{
    CheckCatalogueFile(path);
    connection_.ConnectionString = CatalogueConnectionString(path, false);
    connection_.Open();
    if (const QString failure = ProgramOpeningFailure(connection_); !failure.isEmpty())
        throw EDatabaseError(failure);

    begin();
}

CatalogueWriter::~CatalogueWriter()
{
    // The statements and the transaction end before the connection closes.
    insert_.reset();
    insertWithKey_.reset();
    transaction_.reset();
}

void CatalogueWriter::begin()
{
    if (transaction_)
        return;
    transaction_ = std::make_unique<SqliteTransaction>(connection_.Handle());
    QStringList names, marks;
    for (int c = 0; c < int(kBookColumns.size()); ++c) {
        names.append(QuoteIdentifier(BookColumnName(c)));
        marks.append(QStringLiteral("?"));
    }
    insert_ = std::make_unique<SqliteStatement>(
        connection_.Handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QuoteIdentifier(kCatalogueTable), names.join(u','), marks.join(u',')));
}

QString CatalogueWriter::Add(const BookValues &values)
{
    begin();
    return add(*insert_, 1, values);
}

QString CatalogueWriter::AddWithKey(qint64 key, const BookValues &values)
{
    begin();
    if (!insertWithKey_) {
        QStringList names{QuoteIdentifier(kKeyColumn)}, marks{QStringLiteral("?")};
        for (int c = 0; c < int(kBookColumns.size()); ++c) {
            names.append(QuoteIdentifier(BookColumnName(c)));
            marks.append(QStringLiteral("?"));
        }
        insertWithKey_ = std::make_unique<SqliteStatement>(
            connection_.Handle(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QuoteIdentifier(kCatalogueTable), names.join(u','), marks.join(u',')));
    }
    insertWithKey_->Bind(1, key);
    return add(*insertWithKey_, 2, values);
}

QString CatalogueWriter::add(SqliteStatement &insert, int firstValue, const BookValues &values)
{
    std::array<QByteArray, 8> utf8;
    for (size_t c = 0; c < values.size(); ++c) {
        // Imported text is stored composed (ё as one character, not е and a diaeresis, as
        // some programs export it), which is also the form its length is measured in.
        const QString value = TextOrder::Composed(values[c]);
        if (CharacterCount(value) > kBookColumns[c].size)
            return Tr(Msg::ValueTooLong)
                .arg(QString::fromUtf16(kBookColumns[c].name))
                .arg(kBookColumns[c].size);
        utf8[c] = value.toUtf8();
    }
    for (size_t c = 0; c < utf8.size(); ++c)
        insert.Bind(int(c) + firstValue,
                    utf8[c].isEmpty() ? std::nullopt : std::optional<QByteArrayView>(utf8[c]));
    // A rule of the database refused the record: the statement undoes only itself, and the
    // transaction with the rows before it stays. Any other failure ends the import.
    QString refusal;
    try {
        insert.Step();
    } catch (const EDatabaseError &failure) {
        if ((sqlite3_errcode(connection_.Handle()) & 0xff) != SQLITE_CONSTRAINT)
            throw;
        refusal = failure.Message();
    }
    insert.Reset();
    return refusal;
}

void CatalogueWriter::Commit()
{
    insert_.reset();
    insertWithKey_.reset();
    if (transaction_) {
        transaction_->Commit();
        transaction_.reset();
    }
}

QStringList CatalogueWriter::ColumnValues(int column) const
{
    const QString name = QuoteIdentifier(BookColumnName(column));
    SqliteStatement select(
        connection_.Handle(),
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> ''").arg(name, QuoteIdentifier(kCatalogueTable)));
    QStringList values;
    while (select.Step())
        if (const std::optional<QByteArrayView> text = select.Text(0))
            values.append(QString::fromUtf8(*text));
    return values;
}
