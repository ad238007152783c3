/*
 * Builds the lending documents: lists of readers, loans, overdue books and debtors, letters about
 * overdue books, and textbook inserts for a class. Each public function starts from personalList,
 * which marks the document as personal data and drops the title for CSV. The lists then add one
 * table, while the letters and inserts add a run of blocks per addressee or pupil, with a heading
 * that records whether anything precedes it. Cells are matched to columns by position alone, so
 * headings, widths, right-hand indices and cells have to change together.
 */
#include "LendingDocuments.h"

#include "catalogue/lending/Promotion.h"

#include <QHash>

namespace {

// A null copy gives an empty cell, so a loan whose copy is not found keeps its row. titleOf does
// the same for books.
QString inventoryText(const Copy *copy)
{
    return copy ? QString::number(copy->inventory) : QString();
}

QString titleOf(const RegisterBook *book)
{
    return book ? AuthorAndTitle(*book) : QString();
}

// A list's title and the table's heading are left out of CSV, which holds the header and the
// rows only, so that a spreadsheet or the tool reads it back as it is.
RegisterDocument personalList(const QString &title, RegisterFormat format)
{
    RegisterDocument document;
    // Set for every format: the CSV loses its title but holds the same names, so it is marked as
    // well.
    document.personalData = true;
    if (format != RegisterFormat::Csv)
        document.title = title;
    return document;
}

// Ten columns, filled by position in loanCells. Index 3 is the inventory number, and index 10 is
// where loanTable puts the days overdue.
const QStringList kLoanColumns = {QStringLiteral("Билет"),    QStringLiteral("Фамилия"),
                                  QStringLiteral("Класс"),    QStringLiteral("Инвентарный номер"),
                                  QStringLiteral("Штрихкод"), QStringLiteral("Автор"),
                                  QStringLiteral("Название"), QStringLiteral("Выдан"),
                                  QStringLiteral("Срок"),     QStringLiteral("Возвращён")};

// The reader, copy and book may each be null, and their cells are then left empty so that the rest
// stay under their headings. The loan itself must be set, as it is read without a test.
QStringList loanCells(const LoanLine &line)
{
    return {line.reader ? line.reader->card : QString(),
            line.reader ? ShortName(*line.reader) : QString(),
            line.reader ? line.reader->group : QString(),
            inventoryText(line.copy),
            line.copy ? line.copy->barcode : QString(),
            line.book ? line.book->author : QString(),
            line.book ? line.book->title : QString(),
            RegisterDate(line.loan->issued),
            RegisterDate(line.loan->due),
            RegisterDate(line.loan->returned)};
}

DocumentTable loanTable(const std::vector<LoanLine> &lines, bool overdue)
{
    DocumentTable table;
    table.columns = kLoanColumns;
    table.widths = {1, 1.6, 0.6, 1.2, 1, 1.6, 2.6, 1, 1, 1.1};
    table.rightColumns = {3};
    // The ten shared columns have indices 0 to 9, so the appended one is 10. Its heading, width
    // and index go in together here, and its cell is appended to each row under the same condition
    // below.
    if (overdue) {
        table.columns.append(QStringLiteral("Дней просрочки"));
        table.widths.push_back(1.1);
        table.rightColumns.push_back(10);
    }
    for (const LoanLine &line : lines) {
        QStringList cells = loanCells(line);
        if (overdue)
            cells.append(QString::number(line.daysOverdue));
        table.rows.push_back(cells);
    }
    return table;
}

DocumentParagraph paragraph(const QString &text,
                            DocumentParagraph::Style style = DocumentParagraph::Style::Plain)
{
    // The third field is true for text made here; the heading and the name line of a class insert
    // are built without it.
    return {text, style, true};
}

QString classWords(const QString &group)
{
    // A group for which ClassYear finds no year is printed as it stands, without the word for a
    // class.
    return ClassYear(group) ? QStringLiteral("%1 класс").arg(group) : group;
}

// The overdue books of one reader or class as a letter's table.
DocumentTable letterTable(const std::vector<const LoanLine *> &lines, bool withPupil)
{
    // The pupil's column is present only in the class teacher's letter, since the parents' letter
    // names its one pupil above the table. It sits second, so the columns after it shift by one.
    DocumentTable table;
    table.columns = QStringList{QStringLiteral("№")};
    table.widths = {0.4};
    if (withPupil) {
        table.columns.append(QStringLiteral("Ученик"));
        table.widths.push_back(1.6);
    }
    table.columns +=
        QStringList{QStringLiteral("Автор и заглавие"), QStringLiteral("Инв. №"), QStringLiteral("Выдана"),
                    QStringLiteral("Срок возврата"), QStringLiteral("Дней просрочки")};
    table.widths.insert(table.widths.end(), {3, 0.8, 0.9, 0.9, 0.8});
    // Index of the author and title column, from which the others are counted. Without pupils it
    // is 1, which puts the inventory number at 2 and the days overdue at 5; with pupils it is 2,
    // giving 3 and 6.
    const int first = withPupil ? 2 : 1;
    table.rightColumns = {0, first + 1, first + 4};
    // Numbering starts again at 1 in each letter.
    int n = 0;
    for (const LoanLine *line : lines) {
        QStringList cells{QString::number(++n)};
        // The reader is used without a test: OverdueLettersDocument has already passed over lines
        // that have none.
        if (withPupil)
            cells.append(ShortName(*line->reader));
        cells += QStringList{titleOf(line->book), inventoryText(line->copy), RegisterDate(line->loan->issued),
                             RegisterDate(line->loan->due), QString::number(line->daysOverdue)};
        table.rows.push_back(cells);
    }
    return table;
}

void parentsLetter(RegisterDocument &document, const std::vector<const LoanLine *> &lines, const QDate &today)
{
    // There must be at least one line. The caller groups by reader id, so the first line's reader
    // stands for them all.
    const Reader &pupil = *lines.front()->reader;
    // The last field is false only when this heading opens the document, and true for each letter
    // after the first. It has to be worked out before the heading is added.
    document.blocks.push_back(
        DocumentParagraph{QStringLiteral("Уважаемые родители (законные представители)!"),
                          DocumentParagraph::Style::Heading, true, !document.blocks.empty()});
    document.blocks.push_back(
        paragraph(QStringLiteral("Читатель: %1, %2.").arg(FullName(pupil), classWords(pupil.group))));
    document.blocks.push_back(paragraph(
        QStringLiteral(
            "На %1 за вашим ребёнком числятся книги школьной библиотеки, срок возврата которых истёк:")
            .arg(RegisterDate(today))));
    document.blocks.push_back(letterTable(lines, false));
    document.blocks.push_back(paragraph(
        QStringLiteral("Просим вернуть книги в библиотеку. Если книга утеряна, её можно заменить другой, "
                       "равноценной: какой именно, подскажет библиотекарь.")));
    document.blocks.push_back(
        paragraph(QStringLiteral("Библиотекарь ____________________    %1").arg(RegisterDate(today)),
                  DocumentParagraph::Style::Signature));
}

void classTeacherLetter(RegisterDocument &document, const std::vector<const LoanLine *> &lines,
                        const QDate &today)
{
    // Lines reach this letter by having the same group text, so the first one gives the class for
    // all. It too needs at least one line.
    const QString group = lines.front()->reader->group;
    document.blocks.push_back(
        DocumentParagraph{QStringLiteral("Классному руководителю, %1").arg(classWords(group)),
                          DocumentParagraph::Style::Heading, true, !document.blocks.empty()});
    document.blocks.push_back(paragraph(
        QStringLiteral("На %1 у учеников класса есть книги школьной библиотеки, срок возврата которых истёк:")
            .arg(RegisterDate(today))));
    document.blocks.push_back(letterTable(lines, true));
    document.blocks.push_back(paragraph(
        QStringLiteral("Просим напомнить ученикам и их родителям, что книги нужно вернуть в библиотеку.")));
    document.blocks.push_back(
        paragraph(QStringLiteral("Библиотекарь ____________________    %1").arg(RegisterDate(today)),
                  DocumentParagraph::Style::Signature));
}

} // namespace

RegisterDocument ReadersDocument(const std::vector<Reader> &readers, RegisterFormat format)
{
    RegisterDocument document = personalList(QStringLiteral("Читатели"), format);
    document.landscape = true;
    DocumentTable table;
    table.columns = {QStringLiteral("Билет"),    QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                     QStringLiteral("Отчество"), QStringLiteral("Класс"),   QStringLiteral("Категория"),
                     QStringLiteral("Выбыл")};
    table.widths = {1, 1.6, 1.2, 1.4, 0.7, 1, 0.9};
    // Readers keep the order given, and those who have left are listed along with the rest. With
    // no readers the table has only its header.
    for (const Reader &reader : readers)
        table.rows.push_back({reader.card, reader.surname, reader.name, reader.patronymic, reader.group,
                              CategoryName(reader.category), RegisterDate(reader.left)});
    document.blocks.push_back(std::move(table));
    return document;
}

RegisterDocument LoansDocument(const std::vector<LoanLine> &lines, RegisterFormat format)
{
    RegisterDocument document = personalList(QStringLiteral("Выдачи книг"), format);
    document.landscape = true;
    // The same ten columns as the overdue list, without the count of days.
    document.blocks.push_back(loanTable(lines, false));
    return document;
}

RegisterDocument OverdueDocument(const std::vector<LoanLine> &lines, const QDate &today, const QString &group,
                                 RegisterFormat format)
{
    QString title = QStringLiteral("Книги, не возвращённые в срок, на %1").arg(RegisterDate(today));
    // The group only shapes the title. The lines are not filtered by it, so they must already be
    // limited to that group; a blank one leaves the title without a class.
    if (!group.trimmed().isEmpty())
        title += QStringLiteral(": %1").arg(classWords(group.trimmed()));
    RegisterDocument document = personalList(title, format);
    document.landscape = true;
    document.blocks.push_back(loanTable(lines, true));
    // In print a sentence follows the empty table. CSV gets the header alone, since a sentence
    // would read back as data.
    if (lines.empty() && format != RegisterFormat::Csv)
        document.blocks.push_back(paragraph(QStringLiteral("Просроченных книг нет.")));
    return document;
}

RegisterDocument OverdueLettersDocument(const std::vector<LoanLine> &lines, const QDate &today,
                                        LetterAddressee addressee, RegisterFormat format)
{
    // The letters have no title, so the format makes no difference to what is built here.
    RegisterDocument document = personalList(QString(), format);
    // One letter per reader or per class, in the order of the lines (by class and class list).
    std::vector<std::vector<const LoanLine *>> letters;
    // Maps a reader id or a group to the letter's index in letters. An index stays valid when the
    // vector grows and moves its elements, which a pointer to a letter would not.
    QHash<QString, size_t> letterOf;
    for (const LoanLine &line : lines) {
        // Letters concern pupils only: overdue books of other readers, and lines without a reader,
        // are left out.
        if (!line.reader || line.reader->category != ReaderCategory::Pupil)
            continue;
        // The id keeps two pupils of the same name in separate letters to parents. For teachers
        // the exact group text is the key, so two spellings of a class would give two letters.
        const QString key =
            addressee == LetterAddressee::Parents ? QString::number(line.reader->id) : line.reader->group;
        const auto found = letterOf.constFind(key);
        if (found == letterOf.cend()) {
            // The size before the push is the index the new letter will have, so the insertion
            // must come first. Lines of readers 7, 9 and 7 give two letters: index 0 with the
            // first and third lines, index 1 with the second.
            letterOf.insert(key, letters.size());
            letters.push_back({&line});
        } else {
            letters[*found].push_back(&line);
        }
    }
    for (const auto &letter : letters)
        addressee == LetterAddressee::Parents ? parentsLetter(document, letter, today)
                                              : classTeacherLetter(document, letter, today);
    // This also happens when there are overdue lines but none of them belongs to a pupil.
    if (letters.empty())
        document.blocks.push_back(
            paragraph(QStringLiteral("На %1 просроченных книг у учеников нет.").arg(RegisterDate(today))));
    return document;
}

RegisterDocument ClassInsertDocument(const LendingIndex &index, const QString &group,
                                     const std::vector<qint64> &books, RegisterFormat format)
{
    RegisterDocument document = personalList(QString(), format);
    for (const Reader *pupil : ClassPupils(index, group)) {
        // The set is asked for with the same list of books, and the loop below reads loans[t] as
        // the pupil's loan of books[t]. The two must stay parallel.
        const PupilSet set = PupilSetOf(index, *pupil, books);
        document.blocks.push_back(DocumentParagraph{QStringLiteral("Вкладыш в формуляр читателя: учебники"),
                                                    DocumentParagraph::Style::Heading, false,
                                                    !document.blocks.empty()});
        document.blocks.push_back(DocumentParagraph{
            QStringLiteral("%1, %2, билет %3").arg(FullName(*pupil), classWords(pupil->group), pupil->card)});
        DocumentTable table;
        table.columns = {QStringLiteral("№"),
                         QStringLiteral("Автор и заглавие"),
                         QStringLiteral("Инв. №"),
                         QStringLiteral("Выдан"),
                         QStringLiteral("Подпись ученика"),
                         QStringLiteral("Возвращён"),
                         QStringLiteral("Подпись библиотекаря")};
        table.widths = {0.4, 3.2, 0.8, 1, 1.3, 1, 1.4};
        table.rightColumns = {0, 2};
        // Every book gets a row, even one the pupil has no loan of; its inventory number and date
        // are then blank. The number printed is t + 1, so the first book is 1.
        for (size_t t = 0; t < books.size(); ++t) {
            const Loan *loan = set.loans[t];
            const Copy *copy = loan ? index.CopyOf(loan->copy) : nullptr;
            // The last three cells are always empty, leaving room for both signatures and the
            // return date, even where the loan is known.
            table.rows.push_back({QString::number(t + 1), titleOf(index.Accounts().Book(books[t])),
                                  inventoryText(copy), loan ? RegisterDate(loan->issued) : QString(),
                                  QString(), QString(), QString()});
        }
        document.blocks.push_back(std::move(table));
        document.blocks.push_back(paragraph(QStringLiteral("Учебники получил(а): ____________________    "
                                                           "Классный руководитель: ____________________"),
                                            DocumentParagraph::Style::Signature));
    }
    // Each pupil adds blocks even when the list of books is empty, so no blocks means the class
    // has no pupils. The group is quoted as given, without classWords, because the sentence
    // already has the word for a class.
    if (document.blocks.empty())
        document.blocks.push_back(
            DocumentParagraph{QStringLiteral("В классе %1 нет ни одного читателя.").arg(group)});
    return document;
}

RegisterDocument DebtorsDocument(const LendingIndex &index, const std::vector<Debtor> &debtors,
                                 const QString &group, const QDate &today, RegisterFormat format)
{
    RegisterDocument document = personalList(
        QStringLiteral("Задолженники: %1, на %2").arg(classWords(group), RegisterDate(today)), format);
    DocumentTable table;
    table.columns = {QStringLiteral("Билет"),  QStringLiteral("Ученик"), QStringLiteral("Автор и заглавие"),
                     QStringLiteral("Инв. №"), QStringLiteral("Выдан"),  QStringLiteral("Срок")};
    table.widths = {0.9, 1.6, 3, 0.8, 0.9, 0.9};
    table.rightColumns = {3};
    // One row per loan, with the card and name repeated: a pupil with three loans takes three
    // rows, and a debtor with no loans takes none.
    for (const Debtor &debtor : debtors)
        for (const Loan *loan : debtor.loans) {
            const Copy *copy = index.CopyOf(loan->copy);
            // The book is reached through the copy, so a copy that is not found blanks both the
            // title and the inventory number. The row remains, with the pupil and the dates.
            table.rows.push_back({debtor.pupil->card, ShortName(*debtor.pupil),
                                  titleOf(copy ? index.BookOf(*copy) : nullptr), inventoryText(copy),
                                  RegisterDate(loan->issued), RegisterDate(loan->due)});
        }
    document.blocks.push_back(std::move(table));
    // The test is on the debtors, not on the rows, and the sentence is kept out of CSV as in the
    // overdue list.
    if (debtors.empty() && format != RegisterFormat::Csv)
        document.blocks.push_back(paragraph(QStringLiteral("Задолженников нет: всё возвращено.")));
    return document;
}
