/*
 * Builds the document from a stocktaking and its result: heading, dates and scope, the sentence of
 * totals, then one table. copyRow makes the rows for both sources, copies not found first and then
 * the scans, each in the order the result holds them. `format` affects only how the prices are
 * written.
 */
#include "StocktakingReport.h"

namespace {

// Either pointer may be null, and its cells then stay empty. Only the barcode has a substitute: a
// scan that matched no copy shows the barcode that was read.
QStringList copyRow(const Copy *copy, const RegisterBook *book, const QString &barcode,
                    const QString &outcome, RegisterFormat format)
{
    return {copy ? QString::number(copy->inventory) : QString(),
            copy ? copy->barcode : barcode,
            book ? book->author : QString(),
            book ? book->title : QString(),
            outcome,
            copy ? SumText(copy->price, format) : QString()};
}

QString datesText(const Stocktaking &stocktaking)
{
    QString text = QStringLiteral("Проверка начата %1").arg(RegisterDate(stocktaking.started));
    // A stocktaking still under way has no finish date, so the text goes straight from the start
    // date to the scope.
    if (stocktaking.finished)
        text += QStringLiteral(", закончена %1").arg(RegisterDate(*stocktaking.finished));
    return text + QStringLiteral("; проверялся %1.").arg(ScopeText(stocktaking.scope));
}

} // namespace

RegisterDocument StocktakingDocument(const Stocktaking &stocktaking, const StocktakingResult &result,
                                     RegisterFormat format)
{
    RegisterDocument document;
    document.landscape = true;
    const auto printed = [&](const QString &text, DocumentParagraph::Style style) {
        document.blocks.push_back(DocumentParagraph{text, style, true});
    };
    printed(QStringLiteral("Итоги проверки фонда"), DocumentParagraph::Style::Heading);
    printed(datesText(stocktaking), DocumentParagraph::Style::Plain);
    const CopyTotals &totals = result.notFoundTotals;
    printed(QStringLiteral("Не найдено %1 экз. на сумму %2 руб. (на балансе %3 экз. на сумму %4 руб., вне "
                           "баланса %5 экз. на сумму %6 руб.).")
                .arg(totals.Copies())
                .arg(MoneyReaderText(totals.Sum()))
                .arg(totals.copiesOnBalance)
                .arg(MoneyReaderText(totals.sumOnBalance))
                .arg(totals.copiesOffBalance)
                .arg(MoneyReaderText(totals.sumOffBalance)),
            DocumentParagraph::Style::Plain);

    DocumentTable table;
    table.columns = {QStringLiteral("Инвентарный номер"), QStringLiteral("Штрихкод"), QStringLiteral("Автор"),
                     QStringLiteral("Название"),          QStringLiteral("Итог"),     QStringLiteral("Цена")};
    // These are shares of the table's width, not millimetres: they add up to 9.8, so the title
    // column gets 3.4 / 9.8, about 35%.
    table.widths = {1, 1.1, 2, 3.4, 1.4, 0.9};
    // Counted from 0: the inventory number and the price.
    table.rightColumns = {0, 5};
    for (const MissingCopy &missing : result.notFound)
        table.rows.push_back(copyRow(missing.copy, missing.book, {}, QStringLiteral("не найден"), format));
    for (const ScanAnswer &answer : result.answers)
        if (answer.outcome != ScanOutcome::InPlace)
            table.rows.push_back(
                copyRow(answer.copy, answer.book, answer.barcode, OutcomeWord(answer.outcome), format));
    document.blocks.push_back(std::move(table));
    return document;
}
