#include "CatalogueCheck.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/ReadOnlyCatalogue.h"

#include <optional>

namespace {

std::vector<IsbnFinding> wrongIsbns(BookTable &books, const Progress &progress)
{
    const qint64 total = progress ? books.Count() : 0;
    // Every record is read, so that one without author and title can still be named by its
    // place in the order of entry; the key is hidden from the librarian.
    std::vector<IsbnFinding> findings;
    qint64 done = 0;
    books.ReadEach(
        [&](CatalogueBook &book) {
            ++done;
            IsbnFinding finding{book.key,
                                BookValue(book.fields, BookField::Isbn).trimmed(),
                                {},
                                BookValue(book.fields, BookField::Author).trimmed(),
                                BookValue(book.fields, BookField::Title).trimmed(),
                                done};
            if (!finding.isbn.isEmpty()) {
                finding.check = CheckIsbn(finding.isbn);
                if (finding.check.verdict != IsbnVerdict::Valid)
                    findings.push_back(finding);
            }
            if (progress && done % 1000 == 0)
                progress(done, total);
        },
        false);
    if (progress)
        progress(total, total);
    return findings;
}

} // namespace

CheckReport CheckCatalogue(const CatalogueAddress &catalogue, const Progress &progress)
{
    std::optional<CatalogueForReading> opened;
    try {
        opened.emplace(catalogue);
    } catch (const EDatabaseError &failure) {
        // SQLite's text ("file is not a database") does not say which file it means.
        throw Exception(Tr(Msg::CannotReadCatalogue).arg(catalogue.Text(), failure.Message()));
    }
    CatalogueStore &store = opened->Store();
    CheckReport report;
    report.integrity = store.IntegrityFindings();
    report.tableFailure = opened->OpeningFailure();
    if (report.tableFailure.isEmpty()) {
        const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
        report.isbns = wrongIsbns(store.Books(), progress);
    }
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
