/*
 * Turns the computed registers of the accounts into titles, paragraphs and tables that any writer
 * can lay out. Each public builder starts an empty document, appends its blocks in reading order
 * and returns it; the helpers above them make the tables of the summary book and the cells that
 * several tables share. Totals arrive ready in the input and are only formatted here. Cells,
 * headings, widths and right-aligned columns are matched by position alone, so a change to one of
 * these lists has to be made in the others too.
 */
#include "RegisterDocuments.h"

#include "catalogue/accounts/AccountsIndex.h"

#include <algorithm>

namespace {

// Plain digits without grouping in every format, so 12000 copies read "12000" in print as well;
// only sums depend on the format.
QString count(qint64 copies)
{
    return QString::number(copies);
}

QString fundTitle(Fund fund)
{
    return fund == Fund::Main ? QStringLiteral("основной фонд") : QStringLiteral("учебный фонд");
}

// Copies in total, then on the balance with their sum, then off it with theirs.
QStringList totalsCells(const CopyTotals &totals, RegisterFormat format)
{
    // The five cells stand in the order of kTotalsColumns. Swapping two here without swapping the
    // headings would put figures under the wrong name with no error.
    return {count(totals.Copies()), count(totals.copiesOnBalance), SumText(totals.sumOnBalance, format),
            count(totals.copiesOffBalance), SumText(totals.sumOffBalance, format)};
}

// Tables that append these headings count on there being five: their width lists and right-aligned
// ranges are written out for that number.
const QStringList kTotalsColumns = {
    QStringLiteral("Всего, экз."), QStringLiteral("На балансе, экз."), QStringLiteral("на сумму, руб. коп."),
    QStringLiteral("Не на балансе, экз."), QStringLiteral("на сумму, руб. коп.")};

// Half-open, as loops are: range(4, 9) gives 4, 5, 6, 7, 8, and equal bounds give an empty list.
std::vector<int> range(int from, int to)
{
    std::vector<int> columns;
    for (int c = from; c < to; ++c)
        columns.push_back(c);
    return columns;
}

// Casts 0 up to kContentSectionCount - 1 to sections, so the sections must be numbered from 0
// without gaps. The order has to agree with that of ContentCounts::copies, which contentCells
// walks.
QStringList contentColumns()
{
    QStringList columns;
    for (int s = 0; s < kContentSectionCount; ++s)
        columns.append(ContentSectionName(ContentSection(s)));
    return columns;
}

// One cell per element of the counts, zeros included, so that every row keeps the same length as
// the headings of contentColumns.
QStringList contentCells(const ContentCounts &content)
{
    QStringList cells;
    for (const qint64 copies : content.copies)
        cells.append(count(copies));
    return cells;
}

// Part 1 of the summary book. With no receipts in the year the table still has its total row,
// which then is the only one.
DocumentTable receiptsTable(const SummaryBook &book, RegisterFormat format)
{
    DocumentTable table;
    table.heading = QStringLiteral("Часть 1. Поступление в фонд");
    table.columns = QStringList{QStringLiteral("№ записи"), QStringLiteral("Дата записи"),
                                QStringLiteral("Источник поступления"),
                                QStringLiteral("№ и дата сопроводительного документа")} +
                    kTotalsColumns;
    // Nine widths for four columns of its own and the five of the totals.
    table.widths = {0.6, 1, 2.4, 2.4, 0.9, 0.9, 1.2, 0.9, 1.2};
    // Columns 4 to 8 are the five totals; the record number in column 0 stays at the left.
    table.rightColumns = range(4, 9);
    for (const ReceiptLine &line : book.receipts)
        table.rows.push_back(
            QStringList{count(line.record), RegisterDate(line.date), line.source, line.document} +
            totalsCells(line.totals, format));
    // The label sits under the source, the third column, with empty cells around it so that the
    // totals still begin at column 4.
    table.rows.push_back(
        QStringList{QString(), QString(), QStringLiteral("Итого за %1 год").arg(book.year), QString()} +
        totalsCells(book.receivedTotal, format));
    table.totalRows = 1;
    return table;
}

// The second sheet of parts 1 and 2: each line's copies by content, then the year's total.
template <typename Line, typename NumberOf>
DocumentTable contentTable(const QString &heading, const QString &firstColumn, const std::vector<Line> &lines,
                           NumberOf numberOf, qint64 total, const ContentCounts &totalContent)
{
    // Serves receipts and write-offs alike: both line types have totals and content, and numberOf
    // fetches the one thing that differs, the record or the act number. The total is passed in
    // apart from the lines because the book keeps it in a different field for each part.
    DocumentTable table;
    table.heading = heading;
    table.columns = QStringList{firstColumn, QStringLiteral("Всего, экз.")} + contentColumns();
    table.widths = {0.8, 0.8};
    // Keeps the two widths of 0.8 and gives each content column a width of 1, however many
    // sections there are.
    table.widths.resize(size_t(table.columns.size()), 1);
    // Everything but the first column is a figure.
    table.rightColumns = range(1, int(table.columns.size()));
    for (const Line &line : lines)
        table.rows.push_back(QStringList{count(numberOf(line)), count(line.totals.Copies())} +
                             contentCells(line.content));
    // The label takes the place of the number in the first column, so the row has as many cells as
    // the lines above it.
    table.rows.push_back(QStringList{QStringLiteral("Итого"), count(total)} + contentCells(totalContent));
    table.totalRows = 1;
    return table;
}

DocumentTable writeOffsTable(const SummaryBook &book, RegisterFormat format)
{
    DocumentTable table;
    table.heading = QStringLiteral("Часть 2. Выбытие из фонда");
    table.columns = QStringList{QStringLiteral("Дата записи"), QStringLiteral("№ акта")} + kTotalsColumns +
                    QStringList{QStringLiteral("Причина выбытия")};
    // Eight widths: the date and the act, five totals, the reason.
    table.widths = {1, 0.7, 0.9, 0.9, 1.2, 0.9, 1.2, 2.4};
    // Columns 2 to 6 hold the totals; the reason in column 7 is text and stays at the left.
    table.rightColumns = range(2, 7);
    for (const WriteOffLine &line : book.writeOffs)
        table.rows.push_back(QStringList{RegisterDate(line.date), count(line.act)} +
                             totalsCells(line.totals, format) + QStringList{ReasonName(line.reason)});
    // The empty last cell stands under the reason, since the year's total covers all of them.
    table.rows.push_back(QStringList{QStringLiteral("Итого за %1 год").arg(book.year), QString()} +
                         totalsCells(book.writtenOffTotal, format) + QStringList{QString()});
    table.totalRows = 1;
    return table;
}

// Goes through the fixed list of reasons and not through the year's acts, so a reason nobody used
// still gets its row.
DocumentTable reasonsTable(const SummaryBook &book, RegisterFormat format)
{
    DocumentTable table;
    table.heading = QStringLiteral("Часть 2 (продолжение). Выбытие по причинам");
    table.columns = QStringList{QStringLiteral("Причина выбытия")} + kTotalsColumns;
    table.widths = {2.4, 0.9, 0.9, 1.2, 0.9, 1.2};
    table.rightColumns = range(1, 6);
    // The reason's numeric value is the index into writtenOffByReason; a reason added to the list
    // needs an element there as well.
    for (const WriteOffReason reason : kWriteOffReasons)
        table.rows.push_back(QStringList{ReasonName(reason)} +
                             totalsCells(book.writtenOffByReason[size_t(reason)], format));
    // totalRows keeps its default of 0, as the rows are all reasons and none is set in bold as a
    // sum.
    return table;
}

// Part 3 always has the same four rows. The first heading is empty because the column below it
// only names the rows.
DocumentTable movementTable(const SummaryBook &book, RegisterFormat format)
{
    DocumentTable table;
    table.heading = QStringLiteral("Часть 3. Итоги движения фонда");
    table.columns = QStringList{QString()} + kTotalsColumns;
    table.widths = {2.4, 0.9, 0.9, 1.2, 0.9, 1.2};
    table.rightColumns = range(1, 6);
    const FundMovement &movement = book.movement;
    // The rows follow the year: the start, what came, what went, the end. The last must stay last,
    // since totalRows = 1 makes it the bold one.
    table.rows = {QStringList{QStringLiteral("Состоит на начало года")} + totalsCells(movement.start, format),
                  QStringList{QStringLiteral("Поступило")} + totalsCells(movement.received, format),
                  QStringList{QStringLiteral("Выбыло")} + totalsCells(movement.writtenOff, format),
                  QStringList{QStringLiteral("Состоит на конец года")} + totalsCells(movement.end, format)};
    table.totalRows = 1;
    return table;
}

// Fills DocumentParagraph by member order: text, style, printOnly. A member inserted before
// printOnly would take the true instead; newPage is left false.
DocumentParagraph printOnly(const QString &text,
                            DocumentParagraph::Style style = DocumentParagraph::Style::Plain)
{
    return {text, style, true};
}

} // namespace

RegisterDocument SummaryBookDocument(const SummaryBook &book, RegisterFormat format)
{
    RegisterDocument document;
    // The markers are filled from the lowest up, so the year must be the first argument and the
    // fund the second.
    document.title = QStringLiteral("Книга суммарного учёта библиотечного фонда за %1 год (%2)")
                         .arg(book.year)
                         .arg(fundTitle(book.fund));
    document.landscape = true;
    // Parts 1 and 2 are each followed at once by their continuation by content; part 2 then has a
    // second one by reason, and the movement closes the book.
    document.blocks.push_back(receiptsTable(book, format));
    // The totals come from the same receivedTotal that receiptsTable prints, so both sheets of the
    // part end in the same number of copies.
    document.blocks.push_back(contentTable(
        QStringLiteral("Часть 1 (продолжение). Распределение поступлений по содержанию"),
        QStringLiteral("№ записи"), book.receipts, [](const ReceiptLine &line) { return line.record; },
        book.receivedTotal.Copies(), book.receivedContent));
    document.blocks.push_back(writeOffsTable(book, format));
    document.blocks.push_back(contentTable(
        QStringLiteral("Часть 2 (продолжение). Распределение выбытия по содержанию"),
        QStringLiteral("№ акта"), book.writeOffs, [](const WriteOffLine &line) { return line.act; },
        book.writtenOffTotal.Copies(), book.writtenOffContent));
    document.blocks.push_back(reasonsTable(book, format));
    document.blocks.push_back(movementTable(book, format));
    return document;
}

RegisterDocument InventoryBookDocument(const std::vector<InventoryLine> &lines, Fund fund,
                                       RegisterFormat format)
{
    RegisterDocument document;
    document.title = QStringLiteral("Инвентарная книга (%1)").arg(fundTitle(fund));
    document.landscape = true;
    // The text is stored with its %1 unfilled, because the number of pages is known only once the
    // document has been laid out.
    if (format == RegisterFormat::Pdf)
        document.certifyingPage =
            QStringLiteral("В этой инвентарной книге %1 пронумерованных и прошнурованных страниц.\n\n"
                           "Дата «___» ____________ 20___ г.\n\n"
                           "Руководитель ____________________ / ____________________ /\n\n"
                           "Библиотекарь ____________________ / ____________________ /\n\nМ. П.");
    DocumentTable table;
    table.columns = {
        QStringLiteral("Дата записи"),        QStringLiteral("Инвентарный номер"),
        QStringLiteral("Отметка о проверке"), QStringLiteral("Автор и заглавие"),
        QStringLiteral("Год издания"),        QStringLiteral("Цена, руб. коп."),
        QStringLiteral("№ записи КСУ"),       QStringLiteral("Отметка о выбытии (№ и дата акта)"),
        QStringLiteral("Примечание")};
    table.widths = {1, 1.25, 1, 5, 0.8, 1, 0.7, 1.8, 1.4};
    // The same two columns as kInventoryColumn and kPriceColumn below; moving a column means
    // changing the headings, the widths, this list and the constants together.
    table.rightColumns = {1, 5};
    table.rows.reserve(lines.size());
    constexpr int kInventoryColumn = 1, kPriceColumn = 5;
    // CSV rows keep their full values, so each can be read without the one above it.
    const bool ditto = format != RegisterFormat::Csv;
    const QString mark = QString::fromUtf16(kDittoMark);
    // Empty until the first line is done. That line must therefore come without sameTitleAsAbove,
    // or the comparison below would index an empty list.
    QStringList above;
    for (const InventoryLine &line : lines) {
        // A record number of 0 means none and leaves its cell blank instead of printing "0".
        QStringList row{RegisterDate(line.date),
                        QString::number(line.inventory),
                        RegisterDate(line.checked),
                        line.authorAndTitle,
                        line.year,
                        SumText(line.price, format),
                        line.ksuRecord ? QString::number(line.ksuRecord) : QString(),
                        line.writeOff,
                        line.note};
        // The marks go into a copy while row keeps the real values for the next comparison. Empty
        // cells are not marked, even under an empty one. Take three copies of a title, each with
        // the year 2019: the first prints 2019 and the other two the mark.
        QStringList printed = row;
        if (ditto && line.sameTitleAsAbove)
            for (int c = 0; c < int(row.size()); ++c)
                if (c != kInventoryColumn && c != kPriceColumn && !row[c].isEmpty() && row[c] == above[c])
                    printed[c] = mark;
        table.rows.push_back(std::move(printed));
        // Stores the full row and not the printed one. Otherwise the third copy would compare
        // "2019" with the mark, find them different and print the year again.
        above = std::move(row);
    }
    document.blocks.push_back(std::move(table));
    return document;
}

RegisterDocument ActDocument(const ActRegister &act, RegisterFormat format)
{
    using Style = DocumentParagraph::Style;
    RegisterDocument document;
    document.title = QStringLiteral("Акт № %1 от %2 об исключении документов из фонда библиотеки")
                         .arg(act.number)
                         .arg(RegisterDate(act.date));
    // Worded once and used twice, in the opening statement and in the closing one, so the two
    // cannot disagree within an act.
    const QString total = QStringLiteral("%1 экз. на сумму %2 руб.")
                              .arg(act.total.Copies())
                              .arg(SumText(act.total.Sum(), format));
    auto &blocks = document.blocks;
    // The approval and the commission are blanks to fill in by hand, so they are print-only; the
    // statement, the list and the totals go into CSV too.
    blocks.push_back(
        printOnly(QStringLiteral("УТВЕРЖДАЮ\nРуководитель ____________________\n"
                                 "____________ / ____________________ /\n«___» ____________ 20___ г."),
                  Style::Right));
    blocks.push_back(printOnly(
        QStringLiteral("Комиссия в составе:\nпредседатель ______________________________\n"
                       "члены комиссии ______________________________\n"
                       "______________________________\n"
                       "составила настоящий акт об исключении из фонда библиотеки документов по списку.")));
    // Passing both texts in one arg call replaces the markers in a single pass, so a "%" sequence
    // inside the first text is not taken for a marker.
    blocks.push_back(DocumentParagraph{
        QStringLiteral("Исключено из фонда %1 по причине: %2.").arg(total, ReasonName(act.reason))});
    if (!act.note.isEmpty())
        blocks.push_back(DocumentParagraph{QStringLiteral("Примечание: %1").arg(act.note)});

    DocumentTable list;
    list.columns = {QStringLiteral("№ п/п"), QStringLiteral("Инвентарный номер"),
                    QStringLiteral("Автор и заглавие"), QStringLiteral("Год издания"),
                    QStringLiteral("Цена, руб. коп.")};
    list.widths = {0.6, 1.2, 5, 0.9, 1.2};
    // Position, inventory number and price; the year stays at the left like the title.
    list.rightColumns = {0, 1, 4};
    for (const ActListLine &line : act.lines)
        list.rows.push_back({QString::number(line.position), QString::number(line.inventory),
                             line.authorAndTitle, line.year, SumText(line.price, format)});
    // The number of copies stands in the title column as words and figure, and the sum under the
    // prices. Both come from the act's total and are not added up from the lines.
    list.rows.push_back({QString(), QString(), QStringLiteral("Итого: %1 экз.").arg(act.total.Copies()),
                         QString(), SumText(act.total.Sum(), format)});
    list.totalRows = 1;
    blocks.push_back(std::move(list));
    blocks.push_back(
        DocumentParagraph{QStringLiteral("Итого исключено %1 (%2).").arg(total, act.totalInWords)});
    // Written only when some copies were off the balance. With none, the split would just repeat
    // the total: 5 copies, 5 of them on the balance.
    if (act.total.copiesOffBalance > 0)
        blocks.push_back(DocumentParagraph{
            QStringLiteral(
                "В том числе на балансе %1 экз. на сумму %2 руб., не на балансе %3 экз. на сумму %4 руб.")
                .arg(act.total.copiesOnBalance)
                .arg(SumText(act.total.sumOnBalance, format))
                .arg(act.total.copiesOffBalance)
                .arg(SumText(act.total.sumOffBalance, format))});
    // One paragraph with line breaks inside; a writer is expected to split it at each "\n", and
    // the double one leaves an empty line before the librarian's part.
    blocks.push_back(printOnly(QStringLiteral("Председатель комиссии ____________ / ____________________ /\n"
                                              "Члены комиссии ____________ / ____________________ /\n"
                                              "____________ / ____________________ /\n\n"
                                              "Документы исключены из учёта.\n"
                                              "Библиотекарь ____________ / ____________________ /"),
                               Style::Signature));
    return document;
}

RegisterDocument ReplacementDocument(const std::vector<ReplacementLine> &lines, int year,
                                     RegisterFormat format)
{
    RegisterDocument document;
    // A year of 0 stands for the register of all years and drops the year from the title. The
    // lines are taken as given and are not filtered by year here.
    document.title =
        year ? QStringLiteral("Книга учёта документов, принятых взамен утерянных, за %1 год").arg(year)
             : QStringLiteral("Книга учёта документов, принятых взамен утерянных");
    document.landscape = true;
    DocumentTable table;
    table.columns = {QStringLiteral("Дата"),
                     QStringLiteral("Читатель"),
                     QStringLiteral("Утерянный: инв. №"),
                     QStringLiteral("автор и заглавие"),
                     QStringLiteral("год"),
                     QStringLiteral("цена, руб. коп."),
                     QStringLiteral("Принятый взамен: инв. №"),
                     QStringLiteral("автор и заглавие"),
                     QStringLiteral("год"),
                     QStringLiteral("цена, руб. коп."),
                     QStringLiteral("Подпись читателя")};
    // Eleven widths: the date and the reader, four columns for the lost copy, the same four for
    // the received one, and the signature.
    table.widths = {1, 1.8, 0.9, 3, 0.6, 1, 0.9, 3, 0.6, 1, 1.2};
    // The inventory number and the price of each half: 2 and 5 for the lost copy, 6 and 9 for the
    // received one.
    table.rightColumns = {2, 5, 6, 9};
    // Used for both halves of a row, which keeps their cells in the same order; the headings
    // repeat that order twice.
    const auto copyCells = [format](const ReplacedCopy &copy) {
        return QStringList{QString::number(copy.inventory), copy.authorAndTitle, copy.year,
                           SumText(copy.price, format)};
    };
    // The empty last cell is the place for the signature and keeps the row at eleven cells.
    for (const ReplacementLine &line : lines)
        table.rows.push_back(QStringList{RegisterDate(line.date), line.reader} + copyCells(line.lost) +
                             copyCells(line.received) + QStringList{QString()});
    document.blocks.push_back(std::move(table));
    return document;
}

// The format goes unused, as the table has counts and no sums; the parameter keeps the signature
// in line with the other builders.
RegisterDocument StatisticsDocument(const std::vector<StatisticsRow> &rows, int year, RegisterFormat)
{
    RegisterDocument document;
    document.title = QStringLiteral("Сведения о библиотечном фонде за %1 год, экз.").arg(year);
    DocumentTable table;
    table.columns = {QStringLiteral("Показатель"), QStringLiteral("Поступило за год"),
                     QStringLiteral("Выбыло за год"), QStringLiteral("Состоит на конец года")};
    table.widths = {3, 1, 1, 1};
    table.rightColumns = {1, 2, 3};
    for (const StatisticsRow &row : rows)
        table.rows.push_back({row.name, count(row.received), count(row.writtenOff), count(row.held)});
    document.blocks.push_back(std::move(table));
    return document;
}

RegisterDocument CopiesDocument(const AccountsSnapshot &snapshot, RegisterFormat format)
{
    // Gives the lookups of a copy's book, batch and write-off day that the rows below need.
    const AccountsIndex index(snapshot);
    // The title is left empty on purpose of layout: RegisterCsvBytes then writes no title line,
    // and the CSV begins with the column headings.
    RegisterDocument document;
    document.landscape = true;
    DocumentTable table;
    table.columns = {QStringLiteral("Инвентарный номер"),
                     QStringLiteral("Штрихкод"),
                     QStringLiteral("Key"),
                     QStringLiteral("Автор"),
                     QStringLiteral("Название"),
                     QStringLiteral("Дата поступления"),
                     QStringLiteral("Запись КСУ"),
                     QStringLiteral("Цена"),
                     QStringLiteral("На балансе"),
                     QStringLiteral("Фонд"),
                     QStringLiteral("Место"),
                     QStringLiteral("Акт выбытия"),
                     QStringLiteral("Дата выбытия")};
    table.widths = {1, 1, 0.6, 2, 3, 1, 0.6, 1, 0.7, 0.9, 1.2, 0.7, 1};
    // Inventory number, Key, record, price and act; the barcode is digits or not, and is kept at
    // the left as text.
    table.rightColumns = {0, 2, 6, 7, 11};
    // Pointers are sorted in place of the copies, so the snapshot stays as it is and no copy is
    // duplicated. They hold as long as snapshot.copies is not changed.
    std::vector<const Copy *> copies;
    for (const Copy &copy : snapshot.copies)
        copies.push_back(&copy);
    std::sort(copies.begin(), copies.end(),
              [](const Copy *a, const Copy *b) { return a->inventory < b->inventory; });
    for (const Copy *copy : copies) {
        // Either lookup may find nothing. The copy is still listed, with blank cells for the
        // author and title or for the date and record, so no copy drops out of the list.
        const RegisterBook *book = index.Book(copy->book);
        const Batch *batch = index.BatchOf(copy->batch);
        table.rows.push_back(
            {QString::number(copy->inventory), copy->barcode, QString::number(copy->book),
             book ? book->author : QString(), book ? book->title : QString(),
             batch ? RegisterDate(batch->date) : QString(),
             batch ? QString::number(batch->record) : QString(), SumText(copy->price, format),
             copy->onBalance ? QStringLiteral("да") : QStringLiteral("нет"), FundName(copy->fund),
             copy->place, copy->act ? QString::number(*copy->act) : QString(),
             RegisterDate(index.WrittenOff(*copy))});
    }
    document.blocks.push_back(std::move(table));
    return document;
}
