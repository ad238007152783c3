/*
 * Turns the candidates of one check, or the journal of checks, into the blocks of a landscape
 * RegisterDocument. For CSV both public functions leave the title unset and add a single table.
 * The candidates use the same table in either format, with figures above it in print, while the
 * journal has two layouts: a section per check for print and one flat table for CSV. Both journal
 * layouts take their match cells from matchCells and the headings from kMatchColumns, so those two
 * must stay in step.
 */
#include "FederalListDocuments.h"

#include "catalogue/accounts/Accounts.h"

namespace {

using Style = DocumentParagraph::Style;

// Numbers 1205 and 1206 give "1205, 1206"; no numbers give an empty cell.
QString inventoriesText(const std::vector<qint64> &inventories)
{
    QStringList numbers;
    for (const qint64 inventory : inventories)
        numbers.append(QString::number(inventory));
    return numbers.join(QStringLiteral(", "));
}

QString scoreText(double score)
{
    // QString::number writes a point whatever the locale, so it is swapped for the decimal comma:
    // 0.8 becomes "0,80".
    return QString::number(score, 'f', 2).replace(u'.', u',');
}

QString versionText(const ListVersion &version)
{
    // Each arg call fills the lowest placeholder still left, so the calls must keep the order of
    // the numbers. The SHA-256 bytes are taken as characters and not converted to hexadecimal
    // here, so the version has to hold the digest as text.
    return QStringLiteral("№ %1 от %2 (записей %3, наибольший номер %4, SHA-256 %5)")
        .arg(version.number)
        .arg(version.loaded.toString(QStringLiteral("dd.MM.yyyy hh:mm")))
        .arg(version.entryCount)
        .arg(version.highestNumber)
        .arg(QString::fromLatin1(version.sha256));
}

DocumentParagraph printOnly(const QString &text, Style style = Style::Plain)
{
    // Sets the paragraph's third field, which the paragraphs built directly in addPrintedEntry
    // leave at its default.
    return DocumentParagraph{text, style, true};
}

DocumentParagraph signatures()
{
    return printOnly(QStringLiteral("Председатель комиссии ____________ / ____________________ /\n"
                                    "Члены комиссии ____________ / ____________________ /\n"
                                    "____________ / ____________________ /"),
                     Style::Signature);
}

// Six columns on which three other places depend: the cells of matchCells, the widths in
// addPrintedEntry and the six blank cells in journalTable. A column added here needs a change in
// each.
const QStringList kMatchColumns = {QStringLiteral("Номер записи списка"),
                                   QStringLiteral("Текст записи"),
                                   QStringLiteral("Key"),
                                   QStringLiteral("Автор"),
                                   QStringLiteral("Название"),
                                   QStringLiteral("Инвентарные номера")};

QStringList matchCells(const ConfirmedMatch &match)
{
    return {QString::number(match.entryNumber),
            match.entryText,
            QString::number(match.key),
            match.author,
            match.title,
            inventoriesText(match.inventories)};
}

QString figuresText(const JournalEntry &entry)
{
    // The confirmed matches are counted from the list itself, so this figure agrees with the rows
    // printed under it; the other three are figures stored in the entry.
    return QStringLiteral("Проверено записей каталога: %1, записей списка: %2. Предложено кандидатов: %3, "
                          "подтверждено совпадений: %4.")
        .arg(entry.recordsChecked)
        .arg(entry.entriesChecked)
        .arg(entry.candidates)
        .arg(entry.confirmed.size());
}

void addPrintedEntry(std::vector<DocumentBlock> &blocks, const JournalEntry &entry)
{
    blocks.push_back(DocumentParagraph{
        QStringLiteral("Запись № %1 от %2").arg(entry.number).arg(RegisterDate(entry.date)), Style::Heading});
    blocks.push_back(DocumentParagraph{QStringLiteral("Версия списка: %1.").arg(versionText(entry.version))});
    blocks.push_back(DocumentParagraph{figuresText(entry)});
    // A check without matches gets a sentence in place of an empty table. The signature lines
    // follow in either case, so such a check is signed too.
    if (entry.confirmed.empty()) {
        blocks.push_back(DocumentParagraph{QStringLiteral("Совпадений с Федеральным списком не найдено.")});
    } else {
        DocumentTable table;
        table.heading = QStringLiteral("Подтверждённые совпадения");
        table.columns = kMatchColumns;
        // One width for each of kMatchColumns, in the same order. The right-hand columns are
        // indices from 0: the entry number and Key.
        table.widths = {0.8, 4, 0.6, 1.6, 2.4, 1.4};
        table.rightColumns = {0, 2};
        for (const ConfirmedMatch &match : entry.confirmed)
            table.rows.push_back(matchCells(match));
        blocks.push_back(std::move(table));
    }
    blocks.push_back(signatures());
}

// Flattens the journal so that each row stands on its own. A check with three confirmed matches
// gives three rows with the same nine figures, and a check with none gives one row. Adding up a
// figures column therefore counts a check once per match. No widths are set, as only the CSV
// branch uses this table.
DocumentTable journalTable(const std::vector<JournalEntry> &journal)
{
    DocumentTable table;
    table.columns = QStringList{QStringLiteral("№ записи журнала"),
                                QStringLiteral("Дата сверки"),
                                QStringLiteral("Версия списка"),
                                QStringLiteral("Дата загрузки списка"),
                                QStringLiteral("Записей в списке"),
                                QStringLiteral("SHA-256 файла списка"),
                                QStringLiteral("Проверено записей каталога"),
                                QStringLiteral("Кандидатов"),
                                QStringLiteral("Подтверждено совпадений")} +
                    kMatchColumns;
    for (const JournalEntry &entry : journal) {
        // Nine cells in the order of the nine headings above; the match cells are appended after
        // them.
        const QStringList figures = {QString::number(entry.number),
                                     RegisterDate(entry.date),
                                     QString::number(entry.version.number),
                                     entry.version.loaded.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                     QString::number(entry.version.entryCount),
                                     QString::fromLatin1(entry.version.sha256),
                                     QString::number(entry.recordsChecked),
                                     QString::number(entry.candidates),
                                     QString::number(entry.confirmed.size())};
        // The six blanks stand for the match columns and keep this row at 15 cells, like the
        // header. Without this row the check would vanish from the CSV, since the loop below adds
        // nothing for it.
        if (entry.confirmed.empty())
            table.rows.push_back(
                figures + QStringList{QString(), QString(), QString(), QString(), QString(), QString()});
        for (const ConfirmedMatch &match : entry.confirmed)
            table.rows.push_back(figures + matchCells(match));
    }
    return table;
}

} // namespace

RegisterDocument ListCheckDocument(const CheckResult &result, const ListVersion &version, const QDate &date,
                                   RegisterFormat format)
{
    RegisterDocument document;
    document.landscape = true;
    // The date, version and figures appear only in this branch, so the CSV begins with the table's
    // header.
    if (format != RegisterFormat::Csv) {
        document.title = QStringLiteral("Сверка фонда с Федеральным списком экстремистских материалов от %1")
                             .arg(RegisterDate(date));
        document.blocks.push_back(printOnly(QStringLiteral("Версия списка: %1.").arg(versionText(version))));
        document.blocks.push_back(printOnly(
            QStringLiteral("Проверено записей каталога: %1, записей списка: %2. Предложено кандидатов: %3. "
                           "Решение о совпадении принимает библиотекарь.")
                .arg(result.recordsChecked)
                .arg(result.entriesChecked)
                .arg(result.candidates.size())));
    }
    DocumentTable table;
    table.columns = {QStringLiteral("Номер записи списка"),
                     QStringLiteral("Текст записи"),
                     QStringLiteral("Key"),
                     QStringLiteral("Автор"),
                     QStringLiteral("Название"),
                     QStringLiteral("Инвентарные номера"),
                     QStringLiteral("Оценка"),
                     QStringLiteral("Решение")};
    // Eight widths for eight columns: the first six equal those of the printed journal, then come
    // the score and the decision. Column 6, the score, joins the right-hand ones.
    table.widths = {0.8, 4, 0.6, 1.6, 2.4, 1.4, 0.7, 1.1};
    table.rightColumns = {0, 2, 6};
    // Candidates keep the order of the result, as nothing is sorted here. One without a decision
    // gets an empty last cell, which sets it apart from any verdict. With no candidates the table
    // is still added, with its header alone.
    for (const Candidate &candidate : result.candidates)
        table.rows.push_back({QString::number(candidate.entryNumber), candidate.entryText,
                              QString::number(candidate.key), candidate.author, candidate.title,
                              inventoriesText(candidate.inventories), scoreText(candidate.score),
                              candidate.decision ? VerdictText(*candidate.decision) : QString()});
    document.blocks.push_back(std::move(table));
    return document;
}

RegisterDocument CheckJournalDocument(const std::vector<JournalEntry> &journal, RegisterFormat format)
{
    RegisterDocument document;
    document.landscape = true;
    // Returning here keeps the title and the printed sections out of CSV. An empty journal then
    // gives a table with a header and no rows, whereas print says in words that there were no
    // checks.
    if (format == RegisterFormat::Csv) {
        document.blocks.push_back(journalTable(journal));
        return document;
    }
    document.title = QStringLiteral("Журнал сверки фонда с Федеральным списком экстремистских материалов");
    if (journal.empty())
        document.blocks.push_back(DocumentParagraph{QStringLiteral("Сверок ещё не было.")});
    for (const JournalEntry &entry : journal)
        addPrintedEntry(document.blocks, entry);
    return document;
}
