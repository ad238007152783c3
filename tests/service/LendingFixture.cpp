#include "LendingFixture.h"

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/StoredAccounts.h"
#include "tests/accounts/SampleAccounts.h"

namespace {

const QString kPlace = QStringLiteral("абонемент");

Reader readerOf(const QString &surname, const QString &name, const QString &patronymic, const QString &group)
{
    Reader reader;
    reader.surname = surname;
    reader.name = name;
    reader.patronymic = patronymic;
    reader.group = group;
    return reader;
}

Loan loanOf(qint64 copy, qint64 reader, int issuedDaysAgo, int dueInDays)
{
    const QDate today = QDate::currentDate();
    Loan loan;
    loan.copy = copy;
    loan.reader = reader;
    loan.issued = today.addDays(-issuedDaysAgo);
    loan.due = today.addDays(dueInDays);
    return loan;
}

} // namespace

LendingFixture::LendingFixture()
{
    files.Create({
        {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", "9785300000011"},
        {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", "9785300000028"},
        {"53", "22.3", "Перышкин А. В.", "Физика. 7 класс", "Просвещение", "2023", "224", ""},
        {"512", "22.14", "Макарычев Ю. Н.", "Алгебра. 7 класс", "Просвещение", "2023", "256", ""},
    });
    store = OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
    const QDate received = QDate::currentDate().addDays(-60);
    StoreReceipt(*store, {received, QStringLiteral("ООО «Книжный мир»"), {}, Fund::Main, true, {}},
                 {Item(1, 1, 4, Rub(350), kPlace), Item(2, 2, 2, Rub(350), kPlace)});
    StoreReceipt(*store,
                 {received, QStringLiteral("областной фонд учебников"), {}, Fund::Textbooks, true, {}},
                 {Item(1, 3, 3, Rub(350), kPlace), Item(2, 4, 3, Rub(350), kPlace)});
    StoreWriteOff(*store, {received.addDays(1), WriteOffReason::WornOut, {6}, {}});
    for (qint64 inventory = 1; inventory <= 12; ++inventory)
        lending.AddCopy(inventory);

    std::vector<Reader> readers = {
        readerOf(QStringLiteral("Иванова"), QStringLiteral("Мария"), QStringLiteral("Петровна"),
                 QStringLiteral("7А")),
        readerOf(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"),
                 QStringLiteral("7А")),
        readerOf(QStringLiteral("Сидорова"), QStringLiteral("Анна"), QStringLiteral("Олеговна"),
                 QStringLiteral("7А")),
        readerOf(QStringLiteral("Петрова"), QStringLiteral("Вера"), QString(), QStringLiteral("8Б")),
    };
    for (size_t i = 0; i < readers.size(); ++i)
        readers[i].card = QStringLiteral("R%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    lending.AddReaders(readers);
    lending.AddLoan(loanOf(3, 2, 30, -16));
    lending.AddLoan(loanOf(4, 3, 3, 11));
    lending.AddLoan(loanOf(5, 3, 2, 12));
    settings.limit = 2;
}

const Loan *LendingFixture::OpenLoanOf(qint64 inventory) const
{
    for (const Loan &loan : lending.History())
        if (loan.copy == inventory && loan.IsOut())
            return &loan;
    return nullptr;
}
