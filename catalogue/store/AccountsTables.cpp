/*
 * Converts the books of account between records in memory and rows of five tables. Everything goes
 * through an AccountsEngine, which supplies the quoting, parameter marks, date expressions and
 * execution, so the SQL here is not tied to one database. Columns and values are matched by
 * position alone, so a column list, the values written for it and the indices read from it must
 * change together. Nothing here opens a transaction: a writer that throws midway has already sent
 * earlier rows, and the caller's transaction has to undo them.
 */
#include "AccountsTables.h"

#include "platform/failure/Exception.h"

namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// An invalid date would come out as empty text, so a date that may be missing goes through
// dateOrNull instead.
QByteArray dateValue(const QDate &date)
{
    return date.toString(Qt::ISODate).toUtf8();
}

// A text value, never NULL: an empty text is bound as '' by both engines.
QByteArray text(const QString &value)
{
    return value.isEmpty() ? QByteArray("") : value.toUtf8();
}

// Keeps "no date" as NULL, which dateOf turns back into an invalid QDate.
std::optional<QByteArray> dateOrNull(const QDate &date)
{
    return date.isValid() ? std::optional<QByteArray>(dateValue(date)) : std::nullopt;
}

// "?1, ?2, …" for a statement of `count` values.
QString marks(const AccountsEngine &engine, int count)
{
    QStringList all;
    for (int i = 1; i <= count; ++i)
        all.append(engine.mark(i));
    return all.join(QStringLiteral(", "));
}

QString columns(const AccountsEngine &engine, const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(engine.quote(name));
    return quoted.join(QStringLiteral(", "));
}

// The marks are counted from `names`, so `values` must have the same length and order.
void insert(const AccountsEngine &engine, const QString &table, const QStringList &names,
            const Values &values)
{
    engine.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(engine.quote(table), columns(engine, names), marks(engine, int(names.size()))),
               values);
}

// This order is shared by withTotals, which writes the totals, and totalsOf, which reads them by
// offset. The readers and writers of batches and acts append these columns after their own.
const QStringList kTotalsColumns = {QStringLiteral("CopiesOnBalance"), QStringLiteral("CopiesOffBalance"),
                                    QStringLiteral("SumOnBalance"), QStringLiteral("SumOffBalance")};

// `values` followed by the four totals.
Values withTotals(Values values, const CopyTotals &totals)
{
    // Sums are stored as whole kopecks, so 125.50 roubles goes in as 12550 and no rounding arises.
    for (const qint64 value : {totals.copiesOnBalance, totals.copiesOffBalance, totals.sumOnBalance.Kopecks(),
                               totals.sumOffBalance.Kopecks()})
        values.push_back(number(value));
    return values;
}

// The four totals' columns read from `first` on.
CopyTotals totalsOf(const RowValue &value, int first)
{
    // The four columns are read without a test for NULL, so the tables must hold a value in each.
    CopyTotals totals;
    totals.copiesOnBalance = value(first)->toLongLong();
    totals.copiesOffBalance = value(first + 1)->toLongLong();
    totals.sumOnBalance = Money::FromKopecks(value(first + 2)->toLongLong());
    totals.sumOffBalance = Money::FromKopecks(value(first + 3)->toLongLong());
    return totals;
}

// `order` is quoted as one identifier, so it can name a single column only.
QString selectSql(const AccountsEngine &engine, const QString &table, const QStringList &names,
                  const QString &order)
{
    QStringList selected;
    // Date columns are recognised by name and selected through the engine's date expression,
    // because dateOf expects ISO text. A new date column under another name has to be added to
    // this test.
    for (const QString &name : names)
        selected.append(name == u"Date" || name == u"Checked" ? engine.dateText(engine.quote(name))
                                                              : engine.quote(name));
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(selected.join(QStringLiteral(", ")), engine.quote(table), engine.quote(order));
}

QDate dateOf(const std::optional<QString> &text)
{
    // NULL and text that is not an ISO date both give an invalid QDate.
    return text ? QDate::fromString(*text, Qt::ISODate) : QDate();
}

Fund fundOf(const std::optional<QString> &text)
{
    // Only 1 means textbooks; NULL and other numbers read as the main fund. fundValue writes the
    // matching 0 or 1.
    return text && text->toInt() == 1 ? Fund::Textbooks : Fund::Main;
}

QByteArray fundValue(Fund fund)
{
    return number(fund == Fund::Textbooks ? 1 : 0);
}

void readBatches(const AccountsEngine &engine, AccountsSnapshot &snapshot)
{
    const QStringList names =
        QStringList{QStringLiteral("Id"),       QStringLiteral("Date"), QStringLiteral("Source"),
                    QStringLiteral("Document"), QStringLiteral("Fund"), QStringLiteral("Record")} +
        kTotalsColumns;
    // The indices below follow `names`: six columns of the batch at 0 to 5, then the totals from
    // 6. The Year column that insertBatch fills is not read, since the date already holds it.
    engine.select(selectSql(engine, kBatchesTable, names, QStringLiteral("Id")), [&](const RowValue &value) {
        Batch batch;
        batch.id = value(0)->toLongLong();
        batch.date = dateOf(value(1));
        batch.source = value(2).value_or(QString());
        batch.document = value(3).value_or(QString());
        batch.fund = fundOf(value(4));
        batch.record = value(5)->toInt();
        batch.recorded = totalsOf(value, 6);
        snapshot.batches.push_back(batch);
    });
}

// Serves both readCopies and insertCopy, so a change of order here must be made in the indices of
// the one and the values of the other.
const QStringList kCopyColumns = {
    QStringLiteral("Inventory"), QStringLiteral("Barcode"),   QStringLiteral("Key"),  QStringLiteral("Batch"),
    QStringLiteral("Price"),     QStringLiteral("OnBalance"), QStringLiteral("Fund"), QStringLiteral("Place"),
    QStringLiteral("Checked"),   QStringLiteral("Act"),       QStringLiteral("Note")};

void readCopies(const AccountsEngine &engine, AccountsSnapshot &snapshot)
{
    engine.select(selectSql(engine, kCopiesTable, kCopyColumns, QStringLiteral("Inventory")),
                  [&](const RowValue &value) {
                      Copy copy;
                      copy.inventory = value(0)->toLongLong();
                      copy.barcode = value(1).value_or(QString());
                      copy.book = value(2)->toLongLong();
                      copy.batch = value(3)->toLongLong();
                      copy.price = Money::FromKopecks(value(4)->toLongLong());
                      copy.onBalance = value(5)->toInt() != 0;
                      copy.fund = fundOf(value(6));
                      copy.place = value(7).value_or(QString());
                      copy.checked = dateOf(value(8));
                      // NULL means the copy has not been written off, and `act` then stays unset.
                      if (const std::optional<QString> act = value(9))
                          copy.act = act->toLongLong();
                      copy.note = value(10).value_or(QString());
                      snapshot.copies.push_back(copy);
                  });
}

// Works in two passes: the acts by ascending number, then the list of copies, merged into them.
void readActs(const AccountsEngine &engine, AccountsSnapshot &snapshot)
{
    const QStringList names = QStringList{QStringLiteral("Number"), QStringLiteral("Date"),
                                          QStringLiteral("Reason"), QStringLiteral("Note")} +
                              kTotalsColumns;
    engine.select(selectSql(engine, kActsTable, names, QStringLiteral("Number")), [&](const RowValue &value) {
        Act act;
        act.number = value(0)->toLongLong();
        act.date = dateOf(value(1));
        const int reason = value(2)->toInt();
        // The stored reason is a position in kWriteOffReasons, so reordering that array would
        // change the meaning of rows already written. A number outside it reads as WornOut.
        act.reason = reason >= 0 && reason < int(std::size(kWriteOffReasons)) ? kWriteOffReasons[reason]
                                                                              : WriteOffReason::WornOut;
        act.note = value(3).value_or(QString());
        act.recorded = totalsOf(value, 4);
        snapshot.acts.push_back(act);
    });
    // The acts' lists, in the order of the acts read above.
    size_t at = 0;
    engine.select(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2")
                      .arg(engine.quote(QStringLiteral("Act")), engine.quote(QStringLiteral("Inventory")),
                           engine.quote(kActCopiesTable)),
                  [&](const RowValue &value) {
                      const qint64 act = value(0)->toLongLong();
                      // Both results ascend by act number, so one forward pass is enough. With
                      // acts 3 and 7, rows (3, 101) and (3, 102) go to act 3, and (7, 90) moves
                      // `at` on to act 7. A row for an act 5 that was not read stops at 7, matches
                      // nothing and is dropped, while act 7 still gets its own rows.
                      while (at < snapshot.acts.size() && snapshot.acts[at].number < act)
                          ++at;
                      if (at < snapshot.acts.size() && snapshot.acts[at].number == act)
                          snapshot.acts[at].copies.push_back(value(1)->toLongLong());
                  });
}

void readReplacements(const AccountsEngine &engine, AccountsSnapshot &snapshot)
{
    const QStringList names = {QStringLiteral("Lost"), QStringLiteral("Received"), QStringLiteral("Reader")};
    engine.select(selectSql(engine, kReplacementsTable, names, QStringLiteral("Lost")),
                  [&](const RowValue &value) {
                      snapshot.replacements.push_back(
                          {value(0)->toLongLong(), value(1)->toLongLong(), value(2).value_or(QString())});
                  });
}

// The inverse of the lookup in readActs; a reason not in the array is stored as 0.
int reasonIndex(WriteOffReason reason)
{
    for (int i = 0; i < int(std::size(kWriteOffReasons)); ++i)
        if (kWriteOffReasons[i] == reason)
            return i;
    return 0;
}

} // namespace

AccountsSnapshot ReadAccountsTables(const AccountsEngine &engine)
{
    // The snapshot takes five separate queries, two of them for the acts. They agree with one
    // another only if the caller's transaction keeps other writers' changes from showing in
    // between.
    AccountsSnapshot snapshot;
    readBatches(engine, snapshot);
    readCopies(engine, snapshot);
    readActs(engine, snapshot);
    readReplacements(engine, snapshot);
    return snapshot;
}

namespace {

void insertBatch(const AccountsEngine &engine, const Batch &batch)
{
    // Year is derived from the date at this moment, so the two columns agree as long as rows are
    // written here.
    insert(engine, kBatchesTable,
           QStringList{QStringLiteral("Id"), QStringLiteral("Date"), QStringLiteral("Year"),
                       QStringLiteral("Source"), QStringLiteral("Document"), QStringLiteral("Fund"),
                       QStringLiteral("Record")} +
               kTotalsColumns,
           withTotals({number(batch.id), dateValue(batch.date), number(batch.date.year()), text(batch.source),
                       text(batch.document), fundValue(batch.fund), number(batch.record)},
                      batch.recorded));
}

void insertCopy(const AccountsEngine &engine, const Copy &copy)
{
    // Values in the order of kCopyColumns. A missing check date or act goes in as NULL, while an
    // empty barcode, place or note goes in as empty text.
    insert(engine, kCopiesTable, kCopyColumns,
           {number(copy.inventory), text(copy.barcode), number(copy.book), number(copy.batch),
            number(copy.price.Kopecks()), number(copy.onBalance ? 1 : 0), fundValue(copy.fund),
            text(copy.place), dateOrNull(copy.checked),
            copy.act ? std::optional<QByteArray>(number(*copy.act)) : std::nullopt, text(copy.note)});
}

void insertReplacement(const AccountsEngine &engine, const Replacement &replacement)
{
    insert(engine, kReplacementsTable,
           {QStringLiteral("Lost"), QStringLiteral("Received"), QStringLiteral("Reader")},
           {number(replacement.lost), number(replacement.received), text(replacement.reader)});
}

void insertAct(const AccountsEngine &engine, const Act &act)
{
    // The act's own row only; its list of copies is stored separately through insertListed.
    insert(
        engine, kActsTable,
        QStringList{QStringLiteral("Number"), QStringLiteral("Date"), QStringLiteral("Reason"),
                    QStringLiteral("Note")} +
            kTotalsColumns,
        withTotals({number(act.number), dateValue(act.date), number(reasonIndex(act.reason)), text(act.note)},
                   act.recorded));
}

void insertListed(const AccountsEngine &engine, qint64 act, qint64 inventory)
{
    insert(engine, kActCopiesTable, {QStringLiteral("Act"), QStringLiteral("Inventory")},
           {number(act), number(inventory)});
}

} // namespace

void WriteReceiptRows(const AccountsEngine &engine, const PlannedReceipt &receipt)
{
    // The batch goes in before the copies that carry its id, and the replacements after the
    // copies.
    insertBatch(engine, receipt.batch);
    for (const Copy &copy : receipt.copies)
        insertCopy(engine, copy);
    for (const Replacement &replacement : receipt.replacements)
        insertReplacement(engine, replacement);
}

void WriteActRows(const AccountsEngine &engine, const Act &act)
{
    insertAct(engine, act);
    // The condition on NULL lets the update touch only a copy that no act has claimed, so an
    // earlier act's mark is not overwritten.
    const QString mark = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5 AND %2 IS NULL")
                             .arg(engine.quote(kCopiesTable), engine.quote(QStringLiteral("Act")),
                                  engine.mark(1), engine.quote(QStringLiteral("Inventory")), engine.mark(2));
    for (const qint64 inventory : act.copies) {
        insertListed(engine, act.number, inventory);
        // A count other than 1 means the copy is missing or already marked. If two workstations
        // write off copy 105, the later update finds Act filled, changes 0 rows and throws. By
        // then the act's row and this list entry have been sent, so the message that nothing was
        // saved holds only if the caller rolls back. A number listed twice in one act cannot pass
        // either.
        if (engine.run(mark, {number(act.number), number(inventory)}) != 1)
            throw EDatabaseError(QStringLiteral("Экземпляр инв. № %1 уже списан или его нет: другое рабочее "
                                                "место только что изменило его. Акт не сохранён; "
                                                "попробуйте ещё раз.")
                                     .arg(inventory));
    }
}

void WriteAccountsRows(const AccountsEngine &engine, const AccountsSnapshot &accounts)
{
    // Batches and acts precede the copies, because a copy's row names both. Copies are inserted
    // with their act already set, so no marking update follows as in WriteActRows, and the acts'
    // lists wait until the copies are in.
    for (const Batch &batch : accounts.batches)
        insertBatch(engine, batch);
    for (const Act &act : accounts.acts)
        insertAct(engine, act);
    for (const Copy &copy : accounts.copies)
        insertCopy(engine, copy);
    for (const Act &act : accounts.acts)
        for (const qint64 inventory : act.copies)
            insertListed(engine, act.number, inventory);
    for (const Replacement &replacement : accounts.replacements)
        insertReplacement(engine, replacement);
}

void WriteCopyPlaceRow(const AccountsEngine &engine, qint64 inventory, const QString &place,
                       const QString &note)
{
    // Both columns are overwritten together, and empty text clears them. A caller changing only
    // the place must therefore pass the present note as well.
    const int changed =
        engine.run(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 WHERE %6 = %7")
                       .arg(engine.quote(kCopiesTable), engine.quote(QStringLiteral("Place")), engine.mark(1),
                            engine.quote(QStringLiteral("Note")), engine.mark(2),
                            engine.quote(QStringLiteral("Inventory")), engine.mark(3)),
                   {text(place), text(note), number(inventory)});
    // No row changed means that no copy has this inventory number.
    if (changed != 1)
        throw EDatabaseError(QStringLiteral("Экземпляра инв. № %1 нет; место не сохранено.").arg(inventory));
}

QString NumberTakenText()
{
    // One wording covers each kind of number, so a caller need not find out which of them clashed.
    // It also says that nothing was saved, so it belongs with a transaction that is rolled back.
    return QStringLiteral("Другое рабочее место только что выдало тот же номер (инвентарный номер, штрихкод, "
                          "номер записи КСУ или акта). Ничего не сохранено; попробуйте ещё раз.");
}
