// readers-import, readers, lend, return, loans, overdue and promote: the readers and their loans
// from the command line, on a file or a server alike. A change is decided over what its own write
// transaction reads and stored in it, so that two workstations never lend one copy twice. Every
// file written holds personal data and is readable by its owner only. The overdue list is
// written by OverdueCommand.cpp.

#include "AccountsReading.h"
#include "Commands.h"
#include "LendingReading.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/lending/LendingDesk.h"
#include "catalogue/lending/LoanLists.h"
#include "catalogue/lending/Promotion.h"
#include "catalogue/lending/ReadersImport.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/StoredAccounts.h"
#include "output/registers/LendingDocuments.h"
#include "output/registers/RegisterCsv.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The [lending] settings of the tomariy.conf beside the catalogue file, as the program reads
// them; the defaults for a server or without that section.
LendingSettings settingsFor(const QString &catalogue)
{
    // A server address has no folder beside it to read tomariy.conf from. For a file such as
    // /books/db.mdb the folder read is /books.
    if (CatalogueAddress(catalogue).IsServer())
        return {};
    return ReadProgramConfig(QFileInfo(catalogue).absolutePath()).lending.value_or(LendingSettings{});
}

// Text of blanks alone counts as missing. The value is returned trimmed, so a card or barcode
// typed with stray spaces is looked up without them.
QString requiredText(const CommandLine &line, const char *option, const QString &value)
{
    if (value.trimmed().isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QLatin1String(option)));
    return value.trimmed();
}

// The checks run from the plainest cause to the least plain: a path that does not exist and a path
// that is a folder each get their own message, and only then does a failed open report the
// system's error text.
QByteArray readersBytes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Exception(Tr(Msg::FileMissing).arg(path));
    if (!info.isFile())
        throw Exception(Tr(Msg::NotRegularFile).arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Tr(Msg::CannotRead).arg(path, file.errorString()));
    return file.readAll();
}

// The message comes after the write, so a write that throws is never announced as done.
void writeDocument(const RegisterDocument &document, const QString &out, Console &console)
{
    WriteRegisterCsv(document, out);
    console.out << Tr(Msg::RegisterWritten).arg(out) << Qt::endl;
}

// The copy's line for the librarian: "инв. № 17 (Пушкин А. С. Евгений Онегин)".
QString copyText(const CopyDecision &decision)
{
    // A decision may carry no copy or no book. Without a copy the number shown is 0, and without a
    // book the brackets are left out: "inv. no. 17" alone.
    const QString inventory =
        LendingText("inv. no. %1", "инв. № %1").arg(decision.copy ? decision.copy->inventory : 0);
    return decision.book ? inventory + QStringLiteral(" (") + AuthorAndTitle(*decision.book) + u')'
                         : inventory;
}

} // namespace

// Adds the readers of a class list in one write transaction. ReadReaders checks the whole file
// against the readers already stored and either returns all the new ones or throws, so AddReaders
// never receives part of a list.
int RunReadersImport(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    // The file is read before the catalogue is opened, so a wrong path fails without starting a
    // transaction.
    const QByteArray bytes = readersBytes(line.arguments[1]);
    const QDate today = QDate::currentDate();
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const LendingSnapshot snapshot = ReadLendingSnapshot(*store);
    const LendingIndex index(snapshot);
    std::vector<Reader> readers;
    try {
        readers = ReadReaders(bytes, index, today);
    } catch (const ReadersRefused &refused) {
        ListRows(
            console,
            LendingText("The file was refused, no reader was added; correct these rows and import it again:",
                        "Файл не принят, ни один читатель не добавлен; исправьте эти строки и импортируйте "
                        "его снова:"),
            refused.Rows());
        // Leaves before AddReaders and Commit, so nothing has been written at this point. The
        // refused rows are listed on the error stream and the exit code is 1.
        return 1;
    }
    // The list printed below is made from what the store returned, not from what was read out of
    // the file, so it shows the readers as AddReaders gave them back.
    const std::vector<Reader> stored = store->Lending().AddReaders(readers);
    transaction->Commit();
    console.out << LendingText("Added %1 readers", "Добавлено читателей: %1").arg(stored.size()) << '\n';
    for (const Reader &reader : stored)
        console.out << "  " << reader.card << "  " << FullName(reader) << "  " << reader.group << '\n';
    console.out.flush();
    return 0;
}

int RunReaders(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &out = line.arguments[1];
    // Checked before the catalogue is opened, so a bad or existing output name costs no reading.
    // The returned format can be dropped: with anyFormat false, only CSV gets past this call.
    LendingOutput(line, out, false);
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    // Held until the function returns, so that the reads below belong to one snapshot. Nothing is
    // written to the store, hence no Commit.
    const std::unique_ptr<StoreTransaction> snapshot = store->BeginSnapshot();
    const LendingSnapshot lending = ReadLendingSnapshot(*store);
    writeDocument(ReadersDocument(lending.readers, RegisterFormat::Csv), out, console);
    return 0;
}

// Lends one copy in four steps that must keep their order: check the arguments, lock the reader,
// read the full snapshot and let DecideCopy judge it, then store the loan and commit. Wrong
// arguments and an unknown card end in an exception, a refusal by DecideCopy in exit code 1.
// Either way the function is left before AddLoan.
int RunLend(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--reader", "--copy", "--due", "--date", "--override"});
    const QString card = requiredText(line, "--reader", line.readerCard);
    const QString barcode = requiredText(line, "--copy", line.copyBarcode);
    const QDate today = LendingDay(line);
    // Empty means that no date was asked for, and the due date that DecideCopy puts in the loan
    // then stands.
    const std::optional<QDate> due =
        line.due.isEmpty() ? std::nullopt : std::optional<QDate>(RequiredDate(line, "--due", line.due));
    // A due date equal to the day of the loan passes; one day earlier is refused. The comparison
    // is with --date when it is given, not with the calendar day.
    if (due && *due < today)
        throw EUsage(
            LendingText("--due %1 is before the day of the loan %2", "срок --due %1 раньше дня выдачи %2")
                .arg(due->toString(Qt::ISODate), today.toString(Qt::ISODate)));
    const LendingSettings settings = settingsFor(line.arguments[0]);

    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    // The reader is held until the loan is stored, and the loans read after: another workstation
    // lending to them meanwhile has stored its loan by then, and the limit counts it.
    LendingSnapshot readers;
    // Only the readers are filled in; loans and accounts stay empty. This first snapshot serves to
    // turn the card into a reader id for the lock and must not be used to decide anything.
    readers.readers = store->Lending().Readers();
    // An unknown card locks nothing and is not reported yet. The same lookup in the full snapshot
    // below fails again and throws the message.
    if (const Reader *holder = LendingIndex(readers).ReaderByCard(card))
        store->Lending().LockReader(holder->id);
    // Reads the readers a second time, together with the loans and accounts. Everything from here
    // on uses this snapshot, taken after the lock; moving it above LockReader would let the limit
    // be judged on loans that are out of date.
    const LendingSnapshot snapshot = ReadLendingSnapshot(*store);
    const LendingIndex index(snapshot);
    const Reader *reader = index.ReaderByCard(card);
    if (!reader)
        throw Exception(
            LendingText("no reader has the card %1; nothing was lent. Check the card or add the reader",
                        "ни у одного читателя нет билета %1; ничего не выдано. Проверьте билет или "
                        "добавьте читателя")
                .arg(card));
    // The override is trimmed, so --override with blanks only is the same as none, both here and
    // in the hint below.
    CopyDecision decision = DecideCopy(index, settings, *reader, barcode, today, line.override.trimmed());
    // Only Issue goes on to store a loan. Return means that this reader already holds the copy:
    // the command does not take it back but says so and points to the return command, replacing
    // the decision's own reason.
    if (decision.kind != CopyDecision::Kind::Issue) {
        QString reason = decision.reason;
        if (decision.kind == CopyDecision::Kind::Return)
            reason =
                LendingText(
                    "%1 is out to this reader already; nothing was lent (return it with the return command)",
                    "%1 уже выдан этому читателю; ничего не выдано (вернуть его — командой return)")
                    .arg(copyText(decision));
        // The hint appears only where an override could change the answer and none was given. A
        // refusal that is not overridable, or one that came despite an override, is printed
        // without it.
        if (decision.kind == CopyDecision::Kind::Refused && Overridable(decision.refusal) &&
            line.override.trimmed().isEmpty())
            reason += LendingText(" (--override TEXT lends it anyway, keeping the reason)",
                                  " (--override ПРИЧИНА выдаст всё же, сохранив причину)");
        console.err << "tomariy-catalogue: " << reason << Qt::endl;
        return 1;
    }
    // Applied after the decision, so --due replaces the date in the loan but had no part in
    // whether the loan was allowed.
    if (due)
        decision.loan.due = *due;
    // The success message waits for Commit; an exception from either call leaves the loan
    // unannounced.
    store->Lending().AddLoan(decision.loan);
    transaction->Commit();
    console.out << LendingText("Lent %1 to %2 until %3", "Выдан %1 читателю %2 до %3")
                       .arg(copyText(decision), ShortName(*reader), RegisterDate(decision.loan.due))
                << Qt::endl;
    return 0;
}

// Takes a copy back by barcode alone: the reader is not asked for but found through the loan that
// DecideReturn picks. The return and, where it applies, the reader's leaving are stored in one
// transaction.
int RunReturn(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--copy", "--date"});
    const QString barcode = requiredText(line, "--copy", line.copyBarcode);
    const QDate today = LendingDay(line);
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const LendingSnapshot snapshot = ReadLendingSnapshot(*store);
    const LendingIndex index(snapshot);
    const CopyDecision decision = DecideReturn(index, barcode, today);
    if (decision.kind != CopyDecision::Kind::Return) {
        console.err << "tomariy-catalogue: " << decision.reason << Qt::endl;
        return 1;
    }
    // Stops before anything is written, so no loan is stored as returned before it was issued.
    // Lending and returning on the same day is allowed.
    if (decision.loan.returned < decision.loan.issued)
        throw EUsage(LendingText("--date %1 is before the day the copy was lent, %2",
                                 "дата --date %1 раньше дня выдачи экземпляра, %2")
                         .arg(today.toString(Qt::ISODate), decision.loan.issued.toString(Qt::ISODate)));
    store->Lending().WriteReturn(decision.loan);
    // May be null when the loan's reader is not in the snapshot. The return is still stored, and
    // the message then leaves the reader out.
    const Reader *reader = index.ReaderOf(decision.loan.reader);
    // The index hands out a const reader, so a copy is changed and written. Sharing the
    // transaction with WriteReturn means that the return and the leaving are stored together or
    // not at all.
    if (decision.readerLeaves && reader) {
        Reader left = *reader;
        left.left = today;
        store->Lending().WriteReader(left);
    }
    transaction->Commit();
    // The message is put together from up to three pieces on one line, so only the Qt::endl at the
    // end may break it. Each optional piece brings its own leading punctuation or space.
    console.out << LendingText("Returned %1", "Возвращён %1").arg(copyText(decision));
    if (reader)
        console.out << LendingText(" by %1", ", читатель %1").arg(ShortName(*reader));
    if (decision.readerLeaves && reader)
        console.out << LendingText("; the reader has nothing left out and has left",
                                   "; у читателя больше ничего нет, "
                                   "он отмечен выбывшим");
    console.out << Qt::endl;
    return 0;
}

// Works as RunReaders does: output name first, then one read snapshot, then the file. With
// --out-only, LoanLines is told to give only the loans still out.
int RunLoans(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--out-only"});
    const QString &out = line.arguments[1];
    LendingOutput(line, out, false);
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> snapshot = store->BeginSnapshot();
    const LendingSnapshot lending = ReadLendingSnapshot(*store);
    const LendingIndex index(lending);
    writeDocument(LoansDocument(LoanLines(index, line.outOnly), RegisterFormat::Csv), out, console);
    return 0;
}

// Moves the classes up in one transaction: PlanPromotion works out the changes from the snapshot,
// and the loop applies and counts them. An exception part of the way through leaves before Commit,
// so a half-promoted school is not committed.
int RunPromote(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--date"});
    const QDate today = LendingDay(line);
    const LendingSettings settings = settingsFor(line.arguments[0]);
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const LendingSnapshot snapshot = ReadLendingSnapshot(*store);
    const LendingIndex index(snapshot);
    int moved = 0, left = 0;
    for (const ReaderChange &change : PlanPromotion(index, settings.lastClass, today)) {
        // A change whose reader is not in the index is passed over and enters neither count.
        const Reader *reader = index.ReaderOf(change.reader);
        if (!reader)
            continue;
        Reader changed = *reader;
        // Both counts compare the stored reader with the planned change, so they must come before
        // the assignments below. A change from 5А to 6А adds one to moved; one that keeps the
        // group and sets a leaving date adds one to left only; one that does both adds to each.
        if (changed.group != change.group)
            ++moved;
        if (change.left.isValid() && !changed.HasLeft())
            ++left;
        changed.group = change.group;
        // An invalid date means that the plan sets no leaving date. The guard keeps a date already
        // stored from being wiped by it.
        if (change.left.isValid())
            changed.left = change.left;
        // Each planned change with a known reader is written, even if it added to neither count,
        // so the printed numbers may be lower than the number of records written.
        store->Lending().WriteReader(changed);
    }
    transaction->Commit();
    console.out << LendingText("Moved up a class: %1 readers; left: %2",
                               "Переведено в следующий класс: %1; выбыло: %2")
                       .arg(moved)
                       .arg(left)
                << Qt::endl;
    return 0;
}

// Both languages are given in full in a single call, so a change to a command or an option has to
// be made in each text, and in the RequireUsage list of the command itself. The text opens with an
// empty line, which sets it apart from what is printed before it.
QString LendingUsage()
{
    return LendingText(
        "\nReaders and loans (CATALOGUE a file or a server; personal data: every file is written\n"
        "readable by its owner only, and on a server only the librarian role has them):\n"
        "  readers-import CATALOGUE READERS.csv\n"
        "      Adds the readers of a class list (columns Фамилия, Имя, Отчество, Класс, and\n"
        "      optionally Билет and Год рождения); all rows or none. A row without a card gets\n"
        "      the next free one (R000001, ...).\n"
        "  readers CATALOGUE OUT.csv\n"
        "      Writes every reader to a new CSV file.\n"
        "  lend CATALOGUE --reader CARD --copy BARCODE [--due YYYY-MM-DD] [--date YYYY-MM-DD]\n"
        "       [--override TEXT]\n"
        "      Lends the copy to the reader (on --date, today without it; due after the term of\n"
        "      [lending] in tomariy.conf, or on --due). A copy out already, an unknown card or\n"
        "      barcode, a reader at the limit or with an overdue book is refused (exit code 1);\n"
        "      --override TEXT lends despite the limit or the overdue book, keeping TEXT.\n"
        "  return CATALOGUE --copy BARCODE [--date YYYY-MM-DD]\n"
        "      Takes the copy back.\n"
        "  loans CATALOGUE OUT.csv [--out-only]\n"
        "      Writes every loan of the history (those out only) to a new CSV file.\n"
        "  overdue CATALOGUE OUT.pdf|OUT.odt|OUT.csv [--date YYYY-MM-DD] [--class TEXT]\n"
        "      Writes the loans overdue on --date (today) of one class or of all readers.\n"
        "  promote CATALOGUE [--date YYYY-MM-DD]\n"
        "      Moves every class up a year (the last to выпуск; a pupil of выпуск with\n"
        "      nothing out leaves), in one transaction; prints how many moved and left.\n",
        "\nЧитатели и выдачи (КАТАЛОГ — файл или сервер; это личные данные: каждый файл\n"
        "записывается доступным только владельцу, а на сервере их видит только роль librarian):\n"
        "  readers-import КАТАЛОГ READERS.csv\n"
        "      Добавляет читателей из списка класса (колонки Фамилия, Имя, Отчество, Класс и,\n"
        "      если нужно, Билет и Год рождения); принимаются все строки или ни одной. Строка\n"
        "      без билета получает следующий свободный (R000001, …).\n"
        "  readers КАТАЛОГ OUT.csv\n"
        "      Записывает всех читателей в новый файл CSV.\n"
        "  lend КАТАЛОГ --reader БИЛЕТ --copy ШТРИХКОД [--due ГГГГ-ММ-ДД] [--date ГГГГ-ММ-ДД]\n"
        "       [--override ПРИЧИНА]\n"
        "      Выдаёт экземпляр читателю (в день --date, без него — сегодня; срок — по [lending]\n"
        "      в tomariy.conf или --due). Экземпляр, который уже выдан, неизвестный билет или\n"
        "      штрихкод, читатель с полным числом книг или с просроченной книгой — отказ (код 1);\n"
        "      --override ПРИЧИНА выдаёт несмотря на предел или просрочку и сохраняет причину.\n"
        "  return КАТАЛОГ --copy ШТРИХКОД [--date ГГГГ-ММ-ДД]\n"
        "      Принимает экземпляр обратно.\n"
        "  loans КАТАЛОГ OUT.csv [--out-only]\n"
        "      Записывает в новый файл CSV все выдачи (с --out-only — только те, что на руках).\n"
        "  overdue КАТАЛОГ OUT.pdf|OUT.odt|OUT.csv [--date ГГГГ-ММ-ДД] [--class КЛАСС]\n"
        "      Записывает выдачи, просроченные на день --date (сегодня), одного класса или всех.\n"
        "  promote КАТАЛОГ [--date ГГГГ-ММ-ДД]\n"
        "      Переводит все классы в следующий (последний — в выпуск; ученик выпуска, у\n"
        "      которого ничего нет на руках, выбывает) одной транзакцией; печатает, сколько\n"
        "      переведено и сколько выбыло.\n");
}
