// receive, write-off and copies: the commands that change the books of account or list their
// copies. Each reads and stores through the catalogue store, a file or a server alike, and
// stores all or nothing.

#include "AccountsReading.h"
#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/accounts/ItemsFile.h"
#include "catalogue/store/StoredAccounts.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterDocuments.h"

#include <QFile>

namespace {

// Takes the whole file into memory. A file that cannot be opened is refused with the system's own
// reason.
QByteArray itemsBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Tr(Msg::CannotRead).arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

// Checks the options and reads the items file before opening the catalogue, so a mistake in either
// is refused without touching the store. Refused items are listed row by row and give exit code 1;
// other exceptions pass to the caller.
int RunReceive(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2,
                 {"--date", "--source", "--document", "--textbooks", "--off-balance", "--first-inventory"});
    ReceiptHeader header;
    header.date = RequiredDate(line, "--date", line.date);
    if (line.source.trimmed().isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QStringLiteral("--source")));
    // The source must hold more than spaces, while the document may be left empty.
    header.source = line.source.trimmed();
    header.document = line.document.trimmed();
    header.fund = FundOf(line);
    header.onBalance = !line.offBalance;
    // Stays empty when the option is not given; a given number must be at least 1.
    header.firstInventory = WholeNumber("--first-inventory", line.firstInventory);
    const QByteArray bytes = itemsBytes(line.arguments[1]);

    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    // The books are read once, inside the receipt's transaction, both to find the items' books
    // and to plan the receipt.
    PlannedReceipt receipt;
    try {
        // StoreReceipt calls this back with the accounts it has read, so the items are matched to
        // the same books the receipt is planned on. The bytes are captured by reference, as they
        // outlive the call.
        receipt = StoreReceipt(*store, header, [&bytes](const AccountsSnapshot &accounts) {
            return ReadItems(bytes, BookFinder(accounts.books));
        });
    } catch (const ItemsRefused &refused) {
        ListRows(console, Tr(Msg::ItemsRefusedHeading), refused.Rows());
        return 1;
    }
    console.out << Tr(Msg::Received)
                       .arg(receipt.copies.size())
                       .arg(receipt.batch.record)
                       .arg(receipt.batch.date.year())
                       .arg(FundName(receipt.batch.fund))
                << '\n';
    for (const NumberedItem &item : receipt.items)
        console.out << Tr(Msg::ReceivedItem).arg(item.line).arg(item.first).arg(item.last) << '\n';
    // The lines above end in '\n', which does not flush, so the stream is flushed once for all of
    // them.
    console.out.flush();
    return 0;
}

// Gathers one date, one reason and all the inventory numbers into a single request, which is
// stored as one act.
int RunWriteOff(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--date", "--reason", "--inventory", "--note"});
    WriteOffRequest request;
    request.date = RequiredDate(line, "--date", line.date);
    if (line.reason.isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QStringLiteral("--reason")));
    // A missing reason is a usage error, but an unknown word is a plain Exception whose text lists
    // the accepted words.
    const std::optional<WriteOffReason> reason = ReasonFromWord(line.reason);
    if (!reason)
        throw Exception(Tr(Msg::BadReason).arg(line.reason, ReasonWordList()));
    request.reason = *reason;
    if (line.inventories.isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QStringLiteral("--inventory")));
    for (const QString &number : line.inventories)
        request.inventories.push_back(*WholeNumber("--inventory", number));
    request.note = line.note.trimmed();

    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const Act act = StoreWriteOff(*store, request);
    console.out << Tr(Msg::WrittenOff).arg(act.number).arg(act.copies.size()) << Qt::endl;
    return 0;
}

// Writes the list of copies to a new CSV file. The format and the existence of the file are
// checked before the catalogue is opened, so a wrong name costs no reading.
int RunCopies(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &out = line.arguments[1];
    if (RegisterFormatOf(out) != RegisterFormat::Csv)
        throw EUsage(Tr(Msg::RegisterFormatUnknown).arg(out));
    if (QFile::exists(out))
        throw Exception(Tr(Msg::FileExists).arg(out));
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    WriteRegisterCsv(CopiesDocument(ReadAccounts(*store), RegisterFormat::Csv), out);
    console.out << Tr(Msg::RegisterWritten).arg(out) << Qt::endl;
    return 0;
}
