#include "CatalogueCheck.h"

#include "CatalogueAccess.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <optional>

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
    const QString table = QuoteIdentifier(kCatalogueTable);
    qint64 total = 0;
    if (progress) {
        SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        total = count.Step() ? count.Int(0) : 0;
    }
    // Every record is read, so that one without author and title can still be named by its
    // place in the order of entry; the key is hidden from the librarian.
    SqliteStatement select(db, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %1")
                                   .arg(QuoteIdentifier(kKeyColumn), QuoteIdentifier(BookColumnName(2)),
                                        QuoteIdentifier(BookColumnName(3)),
                                        QuoteIdentifier(BookColumnName(7)), table));
    const auto text = [&](int column) {
        return QString::fromUtf8(select.Text(column).value_or(QByteArrayView())).trimmed();
    };
    std::vector<IsbnFinding> findings;
    qint64 done = 0;
    while (select.Step()) {
        ++done;
        IsbnFinding finding{select.Int(0), text(3), {}, text(1), text(2), done};
        if (!finding.isbn.isEmpty()) {
            finding.check = CheckIsbn(finding.isbn);
            if (finding.check.verdict != IsbnVerdict::Valid)
                findings.push_back(finding);
        }
        if (progress && done % 1000 == 0)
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

QString RecordName(const IsbnFinding &finding)
{
    // One line per finding: line breaks typed into a value become blanks.
    const QString author = finding.author.simplified(), title = finding.title.simplified();
    if (author.isEmpty() && title.isEmpty())
        return Tr(Msg::RecordUnnamed).arg(finding.ordinal);
    if (title.isEmpty())
        return author;
    return Tr(Msg::RecordNamed).arg(author.isEmpty() ? QStringLiteral("—") : author, title);
}
