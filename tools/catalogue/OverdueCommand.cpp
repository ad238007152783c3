// overdue CATALOGUE OUT.pdf|OUT.odt|OUT.csv: the loans overdue on a day, of one class or of every
// reader, for the class teachers. CSV is written by the tool, PDF and ODT by
// tomariy-catalogue-print, which runs this same command with the writer that draws.

#include "AccountsReading.h"
#include "Commands.h"
#include "LendingReading.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/lending/LoanLists.h"
#include "output/registers/LendingDocuments.h"

int RunOverdue(const CommandLine &line, Console &console, const RegisterWriter &write)
{
    RequireUsage(line, 2, {"--date", "--class"});
    const QString &out = line.arguments[1];
    const RegisterFormat format = LendingOutput(line, out, true);
    const QDate today = LendingDay(line);
    const QString group = line.readerClass.trimmed();
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    const std::unique_ptr<StoreTransaction> snapshot = store->BeginSnapshot();
    const LendingSnapshot lending = ReadLendingSnapshot(*store);
    const LendingIndex index(lending);
    write(OverdueDocument(OverdueLines(index, today, group), today, group, format), out, format);
    console.out << Tr(Msg::RegisterWritten).arg(out) << Qt::endl;
    return 0;
}
