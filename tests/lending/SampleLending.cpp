/*
 * Builds a small, fixed school library for tests of lending: books, two batches, their copies, one
 * write-off act, readers and loans. The records refer to each other by number, so a copy names its
 * book, batch and act, and a loan names its copy and reader; a changed number has to be changed at
 * both ends. Local helpers fill in what records of a kind share, and SampleLending() then adjusts
 * the few exceptions. The snapshot is returned by value, so a test may alter its own without
 * touching another's.
 */
#include "SampleLending.h"

#include "catalogue/accounts/AccountsRules.h"

namespace {

// Each copy costs 350 roubles, given as 35000 kopecks, and has the default barcode for its number;
// SampleLending() changes what should differ.
Copy copyOf(qint64 inventory, qint64 book, qint64 batch, Fund fund)
{
    Copy copy;
    copy.inventory = inventory;
    copy.barcode = DefaultBarcode(inventory);
    copy.book = book;
    copy.batch = batch;
    copy.price = Money::FromKopecks(35000);
    copy.fund = fund;
    copy.place = QStringLiteral("абонемент");
    return copy;
}

Reader readerOf(qint64 id, const QString &surname, const QString &name, const QString &patronymic,
                const QString &group, ReaderCategory category = ReaderCategory::Pupil)
{
    Reader reader;
    reader.id = id;
    // The card number is the id padded with zeros to six digits: reader 5 gets R000005.
    reader.card = QStringLiteral("R%1").arg(id, 6, 10, QLatin1Char('0'));
    reader.surname = surname;
    reader.name = name;
    reader.patronymic = patronymic;
    reader.group = group;
    reader.category = category;
    return reader;
}

// Without a date of return the field stays a null QDate, and the loan is still open.
Loan loanOf(qint64 id, qint64 copy, qint64 reader, QDate issued, QDate due, QDate returned = {})
{
    Loan loan;
    loan.id = id;
    loan.copy = copy;
    loan.reader = reader;
    loan.issued = issued;
    loan.due = due;
    loan.returned = returned;
    return loan;
}

} // namespace

LendingSettings SampleSettings()
{
    LendingSettings settings;
    // Reader 3 has two open loans in the sample, 103 and 104, and so stands exactly at this limit.
    settings.limit = 2;
    return settings;
}

LendingSnapshot SampleLending()
{
    LendingSnapshot snapshot;
    AccountsSnapshot &accounts = snapshot.accounts;
    accounts.books = {
        {1, QStringLiteral("Пушкин А. С."), QStringLiteral("Евгений Онегин"), "2019", "84", ""},
        {2, QStringLiteral("Толстой Л. Н."), QStringLiteral("Детство"), "2020", "84", ""},
        {10, QStringLiteral("Перышкин А. В."), QStringLiteral("Физика. 7 класс"), "2023", "22.3", ""},
        {11, QStringLiteral("Макарычев Ю. Н."), QStringLiteral("Алгебра. 7 класс"), "2023", "22.1", ""},
        {12, QStringLiteral("Бархударов С. Г."), QStringLiteral("Русский язык. 7 класс"), "2023", "81.2",
         ""}};
    Batch main;
    main.id = 1;
    main.date = QDate(2026, 2, 10);
    main.source = QStringLiteral("ООО «Книжный мир»");
    main.record = 1;
    // Copied from the first batch to take over its source and record number; the id, date and fund
    // are then replaced.
    Batch textbooks = main;
    textbooks.id = 2;
    textbooks.date = QDate(2026, 8, 20);
    textbooks.fund = Fund::Textbooks;
    accounts.batches = {main, textbooks};
    // The order counts, since the next lines reach two copies by index: copies[4] is 105 and
    // copies[5] is 106.
    accounts.copies = {copyOf(101, 1, 1, Fund::Main), copyOf(102, 1, 1, Fund::Main),
                       copyOf(103, 2, 1, Fund::Main), copyOf(104, 2, 1, Fund::Main),
                       copyOf(105, 1, 1, Fund::Main), copyOf(106, 2, 1, Fund::Main)};
    // The other half of act 1 below, which lists 105; the two have to agree.
    accounts.copies[4].act = 1;
    accounts.copies[5].barcode = QStringLiteral("AB106");
    // Integer division gives each textbook two copies: 201 and 202 go to book 10, 203 and 204 to
    // 11, 205 and 206 to 12.
    for (qint64 inventory = 201; inventory <= 206; ++inventory)
        accounts.copies.push_back(copyOf(inventory, 10 + (inventory - 201) / 2, 2, Fund::Textbooks));
    Act act;
    act.number = 1;
    act.date = QDate(2026, 12, 1);
    act.reason = WriteOffReason::WornOut;
    act.copies = {105};
    accounts.acts = {act};

    snapshot.readers = {
        readerOf(1, QStringLiteral("Иванова"), QStringLiteral("Мария"), QStringLiteral("Петровна"),
                 QStringLiteral("7А")),
        readerOf(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"),
                 QStringLiteral("7А")),
        readerOf(3, QStringLiteral("Сидоров"), QStringLiteral("Иван"), QStringLiteral("Олегович"),
                 QStringLiteral("7А")),
        readerOf(4, QStringLiteral("Ёлкина"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"),
                 QStringLiteral("7А")),
        readerOf(5, QStringLiteral("Смирнова"), QStringLiteral("Ольга"), QStringLiteral("Ивановна"),
                 QStringLiteral("учитель"), ReaderCategory::Teacher),
        readerOf(6, QStringLiteral("Кузнецов"), QStringLiteral("Олег"), QString(), QStringLiteral("11Б")),
        readerOf(7, QStringLiteral("Орлова"), QStringLiteral("Вера"), QString(), QStringLiteral("11Б")),
        readerOf(8, QStringLiteral("Белов"), QStringLiteral("Антон"), QString(), QStringLiteral("5А")),
    };
    // Readers stand in the order of their ids, so index 7 is reader 8, who has left and has no
    // loans.
    snapshot.readers[7].left = QDate(2026, 6, 1);

    // Loan 5 alone was returned, five days before it was due, so copy 102 is free again. The main
    // fund's open loans fall due in February and March 2027, the textbooks' on 31 May.
    snapshot.loans = {loanOf(1, 101, 2, QDate(2027, 2, 1), QDate(2027, 2, 15)),
                      loanOf(2, 103, 3, QDate(2027, 2, 20), QDate(2027, 3, 6)),
                      loanOf(3, 104, 3, QDate(2027, 2, 22), QDate(2027, 3, 8)),
                      loanOf(4, 201, 1, QDate(2026, 9, 1), QDate(2027, 5, 31)),
                      loanOf(5, 102, 1, QDate(2026, 10, 1), QDate(2026, 10, 15), QDate(2026, 10, 10)),
                      loanOf(6, 203, 6, QDate(2026, 9, 1), QDate(2027, 5, 31))};
    return snapshot;
}

// The reference points into the snapshot passed in, so that snapshot has to outlive it; don't keep
// the result of a call on a temporary.
const Reader &SampleReader(const LendingSnapshot &snapshot, qint64 id)
{
    for (const Reader &reader : snapshot.readers)
        if (reader.id == id)
            return reader;
    // An unknown id is a mistake in the test itself, so the program stops here; qFatal() doesn't
    // return, and no reader has to be made up.
    qFatal("no sample reader %lld", id);
}
