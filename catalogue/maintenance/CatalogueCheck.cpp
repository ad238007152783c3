#include "CatalogueCheck.h"

#include "CatalogueAccess.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/SqliteStatement.h"

namespace {

QStringList integrityFindings(sqlite3 *db)
{
    SqliteStatement check(db, QStringLiteral("PRAGMA integrity_check"));
    QStringList findings;
    while (check.Step()) {
        const QString line = check.Text(0) ? QString::fromUtf8(*check.Text(0)) : QString();
        if (line != QLatin1String("ok"))
            findings.append(line);
    }
    return findings;
}

std::vector<IsbnFinding> wrongIsbns(sqlite3 *db, const Progress &progress)
{
    const QString isbn = QuoteIdentifier(QStringLiteral("ISBN"));
    const QString from = QStringLiteral(" FROM %1 WHERE %2 IS NOT NULL AND trim(%2) <> ''")
                             .arg(QuoteIdentifier(kCatalogueTable), isbn);
    qint64 total = 0;
    if (progress) {
        SqliteStatement count(db, QStringLiteral("SELECT count(*)") + from);
        total = count.Step() ? count.Int(0) : 0;
    }
    SqliteStatement select(db, QStringLiteral("SELECT %1, %2").arg(QuoteIdentifier(kKeyColumn), isbn) + from +
                                   QStringLiteral(" ORDER BY %1").arg(QuoteIdentifier(kKeyColumn)));
    std::vector<IsbnFinding> findings;
    qint64 done = 0;
    while (select.Step()) {
        IsbnFinding finding{select.Int(0), QString::fromUtf8(select.Text(1).value_or(QByteArrayView())), {}};
        finding.check = CheckIsbn(finding.isbn);
        if (finding.check.verdict != IsbnVerdict::Valid)
            findings.push_back(finding);
        if (progress && ++done % 1000 == 0)
            progress(done, total);
    }
    if (progress)
        progress(total, total);
    return findings;
}

} // namespace

CheckReport CheckCatalogue(const QString &cataloguePath, const Progress &progress)
{
    ReadOnlyCatalogue catalogue(cataloguePath);
    CheckReport report;
    report.integrity = integrityFindings(catalogue.Handle());
    report.tableFailure = ProgramOpeningFailure(catalogue.Connection());
    if (report.tableFailure.isEmpty())
        report.isbns = wrongIsbns(catalogue.Handle(), progress);
    return report;
}
