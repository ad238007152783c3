// check CATALOGUE: the file's integrity, the table as the program opens it and the ISBNs'
// check digits. Exit code 1 when anything was found.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/check/CatalogueCheck.h"
#include "catalogue/isbn/Isbn.h"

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
    if (report.ProblemCount() == 0) {
        console.out << Tr(Msg::CheckClean).arg(path) << Qt::endl;
        return 0;
    }
    console.out << Tr(Msg::CheckProblems).arg(path, QString::number(report.ProblemCount())) << Qt::endl;
    return 1;
}
