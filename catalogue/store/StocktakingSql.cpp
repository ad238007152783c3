/*
 * Records stocktakings and their scans with SQL written once for whichever engine the PartEngine
 * stands for. A stocktaking is in progress while its Finished text is empty: Start refuses to open
 * a second one, AddScans stores only into an open one, and Finish closes it by writing the date.
 * Stored scans have growing row numbers, by which ScansAfter brings a reader up to date. No method
 * here begins a transaction, so steps that must hold together need one from the caller.
 */
#include "StocktakingSql.h"

#include "catalogue/AccountsSchema.h"
#include "catalogue/StocktakingSchema.h"
#include "catalogue/accounts/Accounts.h"
#include "platform/failure/Exception.h"

#include <algorithm>

namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Gives text such as 2024-03-05. An invalid date gives empty text, which in Finished means still
// in progress, so Finish needs a valid date.
QByteArray dateText(const QDate &date)
{
    return date.toString(Qt::ISODate).toUtf8();
}

// So many rows go into one INSERT or UPDATE: a statement per scan would make loading a hand
// scanner's file of a whole fund slow, and both engines take far more parameters than this.
constexpr int kRowsPerStatement = 200;

class SqlStocktaking : public StocktakingStore {
public:
    explicit SqlStocktaking(PartEngine engine) : e_(std::move(engine)) {}

    // The highest Id is the latest, since Start numbers upwards. The result may be finished or
    // still open, and is empty when there are no tables or no rows.
    std::optional<Stocktaking> Latest() override
    {
        if (!e_.hasTables())
            return std::nullopt;
        const std::vector<QStringList> rows =
            e_.run(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 ORDER BY %1 DESC LIMIT 1")
                       .arg(q(u"Id"), q(u"Started"), q(u"Kind"), q(u"Fund"), q(u"Place"), q(u"Finished"),
                            q(kStocktakingsTable)),
                   {});
        if (rows.empty())
            return std::nullopt;
        const QStringList &row = rows.front();
        Stocktaking stocktaking;
        stocktaking.id = row[0].toLongLong();
        stocktaking.started = QDate::fromString(row[1], Qt::ISODate);
        // Kind and fund are stored as the numbers of their enumerators, so renumbering either enum
        // would change the meaning of the rows already stored.
        stocktaking.scope.kind = StocktakingScope::Kind(row[2].toInt());
        stocktaking.scope.fund = Fund(row[3].toInt());
        stocktaking.scope.place = row[4];
        if (!row[5].isEmpty())
            stocktaking.finished = QDate::fromString(row[5], Qt::ISODate);
        return stocktaking;
    }

    // The tables are seen to first, since the search for an open stocktaking reads them. That
    // search gives the usual refusal its number and date; the insert settles the case of two
    // workstations starting at once.
    Stocktaking Start(const QDate &started, const StocktakingScope &scope) override
    {
        e_.makeTables();
        const std::vector<QStringList> open =
            e_.run(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ''")
                       .arg(q(u"Id"), q(u"Started"), q(kStocktakingsTable), q(u"Finished")),
                   {});
        if (!open.empty())
            throw EDatabaseError(inProgressText(open.front()[0], open.front()[1]));
        Stocktaking stocktaking;
        // Numbers 1 to 4 give 5, and an empty table gives 1. Two workstations can work out the
        // same number here, which the insert below has to settle.
        stocktaking.id = e_.run(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                                    .arg(q(u"Id"), q(kStocktakingsTable)),
                                {})
                             .front()
                             .value(0)
                             .toLongLong();
        stocktaking.started = started;
        stocktaking.scope = scope;
        try {
            e_.run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                       .arg(q(kStocktakingsTable), q(u"Id"), q(u"Started"), q(u"Kind"), q(u"Fund"),
                            q(u"Place"), q(u"Finished")),
                   {number(stocktaking.id), dateText(started), number(int(scope.kind)),
                    number(int(scope.fund)), scope.place.toUtf8(), QByteArray()});
        } catch (const EDatabaseError &refused) {
            // Another workstation started one between the look above and this insert: the
            // database's one stocktaking in progress, or its number, refused this one.
            throw EDatabaseError(QStringLiteral("Проверку фонда только что начали на другом рабочем месте; "
                                                "новая проверка не начата. Продолжите начатую. (%1)")
                                     .arg(refused.Message()));
        }
        return stocktaking;
    }

    // Returns the largest row number stored, or 0 for an empty list, though even then a
    // stocktaking that is not open is refused. The row is held only to the end of the transaction,
    // so the update and the inserts must share one. An empty RETURNING means that no open
    // stocktaking has this id.
    qint64 AddScans(qint64 id, const std::vector<StocktakingScan> &scans) override
    {
        // The update changes nothing but holds the stocktaking's row until these scans are
        // stored, so that a finish on another workstation waits for them and reads them.
        if (e_.run(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 = ? AND %2 = '' RETURNING %3")
                       .arg(q(kStocktakingsTable), q(u"Finished"), q(u"Id")),
                   {number(id)})
                .empty())
            throw EDatabaseError(
                QStringLiteral("Проверка фонда № %1 уже закончена; сканирования не сохранены. "
                               "Начните новую проверку.")
                    .arg(id));
        qint64 last = 0;
        // 450 scans go in three statements, of 200, 200 and 50 rows. At five values a row, a full
        // one carries 1000 parameters.
        for (size_t first = 0; first < scans.size(); first += kRowsPerStatement) {
            const size_t end = std::min(scans.size(), first + kRowsPerStatement);
            QStringList marks;
            std::vector<QByteArray> values;
            for (size_t i = first; i < end; ++i) {
                const StocktakingScan &scan = scans[i];
                marks.append(QStringLiteral("(?, ?, ?, ?, ?)"));
                // The values lie flat, row after row, and must keep the order of the columns named
                // in the INSERT. The time is stored in UTC with milliseconds, so workstations in
                // different time zones agree, and ScansAfter parses the same format.
                values.insert(values.end(), {number(id), scan.text.toUtf8(),
                                             scan.time.toUTC().toString(Qt::ISODateWithMs).toUtf8(),
                                             scan.workstation.toUtf8(), scan.place.toUtf8()});
            }
            const std::vector<QStringList> rows =
                e_.run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES %7 RETURNING %8")
                           .arg(q(kStocktakingScansTable), q(u"Stocktaking"), q(u"Text"), q(u"Time"),
                                q(u"Workstation"), q(u"Place"), marks.join(QStringLiteral(", ")), q(u"Row")),
                       values);
            // The largest is sought because SQL does not promise the order of the rows that
            // RETURNING gives.
            for (const QStringList &row : rows)
                last = std::max(last, row.value(0).toLongLong());
        }
        return last;
    }

    // Brings the scans with a row number strictly above `row`, in rising order: a reader that has
    // seen up to 57 passes 57 and gets 58 onwards. Where there are no tables the list is empty
    // rather than an error.
    std::vector<StoredScan> ScansAfter(qint64 id, qint64 row) override
    {
        std::vector<StoredScan> scans;
        if (!e_.hasTables())
            return scans;
        for (const QStringList &r :
             e_.run(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %1 > ? ORDER BY %1")
                        .arg(q(u"Row"), q(u"Text"), q(u"Time"), q(u"Workstation"), q(u"Place"),
                             q(kStocktakingScansTable), q(u"Stocktaking")),
                    {number(id), number(row)}))
            scans.push_back(
                {r[0].toLongLong(), {r[1], QDateTime::fromString(r[2], Qt::ISODateWithMs), r[3], r[4]}});
        return scans;
    }

    // Needs no id, because only one stocktaking can be in progress; the one closed is returned.
    // Once the date is written, AddScans refuses further scans for it.
    qint64 Finish(const QDate &finished) override
    {
        if (!e_.hasTables())
            throw EDatabaseError(noneText());
        const std::vector<QStringList> marked =
            e_.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = '' RETURNING %3")
                       .arg(q(kStocktakingsTable), q(u"Finished"), q(u"Id")),
                   {dateText(finished)});
        if (marked.empty())
            throw EDatabaseError(noneText());
        return marked.front().value(0).toLongLong();
    }

    // Writes the date to the copies with these inventory numbers. A number that no copy has is
    // passed over without an error, and an empty list runs no statement, so the IN list is never
    // empty.
    void MarkChecked(const std::vector<qint64> &found, const QDate &checked) override
    {
        for (size_t first = 0; first < found.size(); first += kRowsPerStatement) {
            const size_t end = std::min(found.size(), first + kRowsPerStatement);
            QStringList marks;
            // The date goes first because its mark stands in SET, before those of the IN list:
            // three numbers make four values. Each batch carries the date anew.
            std::vector<QByteArray> values{dateText(checked)};
            for (size_t i = first; i < end; ++i) {
                marks.append(QStringLiteral("?"));
                values.push_back(number(found[i]));
            }
            e_.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (%4)")
                       .arg(q(kCopiesTable), q(u"Checked"), q(u"Inventory"), marks.join(u',')),
                   values);
        }
    }

private:
    static QString noneText()
    {
        return QStringLiteral("Проверка фонда не начата или уже закончена на другом рабочем месте; "
                              "ничего не изменено.");
    }

    // The date arrives as the stored ISO text and is parsed so that RegisterDate can write it for
    // the reader.
    static QString inProgressText(const QString &id, const QString &started)
    {
        return QStringLiteral("Проверка фонда № %1, начатая %2, ещё не закончена; новая проверка не начата. "
                              "Продолжите начатую проверку или закончите её.")
            .arg(id, RegisterDate(QDate::fromString(started, Qt::ISODate)));
    }

    QString q(const QString &name) const { return e_.quote(name); }
    QString q(const char16_t *name) const { return e_.quote(QString::fromUtf16(name)); }

    // Its functions may refer to a connection held elsewhere, which must then outlive this store.
    PartEngine e_;
};

} // namespace

std::unique_ptr<StocktakingStore> OpenStocktakingSql(PartEngine engine)
{
    return std::make_unique<SqlStocktaking>(std::move(engine));
}
