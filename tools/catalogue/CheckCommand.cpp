// check CATALOGUE: the file's integrity, the table as the program opens it, the ISBNs' check
// digits, the books of account reconciled and the readers and loans looked over. Exit code 1 when anything
// was found.

#include "AccountsReading.h"
#include "Commands.h"
#include "LendingReading.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/accounts/Reconciliation.h"
#include "catalogue/check/CatalogueCheck.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/lending/LendingCheck.h"
#include "catalogue/store/StoredAccounts.h"

namespace {

QString isbnLine(const IsbnFinding &finding)
{
    if (finding.check.verdict == IsbnVerdict::WrongCheckDigit)
        return Tr(Msg::IsbnWrongCheckDigit)
            .arg(RecordName(finding), finding.isbn, QString(finding.check.expected));
    if (HasCyrillicX(finding.isbn))
        return Tr(Msg::IsbnCyrillicX).arg(RecordName(finding), finding.isbn);
    return Tr(Msg::IsbnMalformed).arg(RecordName(finding), finding.isbn);
}

// What does not reconcile in the books of account; nothing where the catalogue has none, or
// for a role that may not read them (a reader on a server checks the catalogue only).
QStringList accountsFindings(const CommandLine &line)
{
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    if (!store->Accounts().HasAccounts() || !store->Accounts().MayReadAccounts())
        return {};
    return ReconcileAccounts(ReadAccounts(*store));
}

// What is wrong in the readers and loans; nothing where the catalogue has none, or for a role
// that may not see them.
QStringList lendingFindings(const CommandLine &line)
{
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    if (!store->Lending().HasLending() || !store->Lending().MayLend())
        return {};
    const std::unique_ptr<StoreTransaction> snapshot = store->BeginSnapshot();
    const LendingSnapshot lending = ReadLendingSnapshot(*store);
    QStringList findings;
    for (const QString &finding : LendingFindings(LendingIndex(lending)))
        findings.append(LendingText("readers and loans: %1", "читатели и выдачи: %1").arg(finding));
    return findings;
}

} // namespace

int RunCheck(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {});
    const QString &path = line.arguments[0];
    CheckReport report;
    {
        TerminalProgress progress;
        report = CheckCatalogue(path, progress.Callback());
    }
    for (const QString &finding : report.integrity)
        console.out << Tr(Msg::IntegrityProblem).arg(finding) << '\n';
    if (!report.tableFailure.isEmpty())
        console.out << Tr(Msg::SchemaProblem).arg(report.tableFailure) << '\n';
    for (const IsbnFinding &finding : report.isbns)
        console.out << isbnLine(finding) << '\n';
    const QStringList accounts = report.tableFailure.isEmpty() ? accountsFindings(line) : QStringList();
    for (const QString &finding : accounts)
        console.out << Tr(Msg::AccountsProblem).arg(finding) << '\n';
    const QStringList lending = report.tableFailure.isEmpty() ? lendingFindings(line) : QStringList();
    for (const QString &finding : lending)
        console.out << finding << '\n';
    const int problems = report.ProblemCount() + int(accounts.size()) + int(lending.size());
    if (problems == 0) {
        console.out << Tr(Msg::CheckClean).arg(path) << Qt::endl;
        return 0;
    }
    console.out << Tr(Msg::CheckProblems).arg(path, QString::number(problems)) << Qt::endl;
    return 1;
}
