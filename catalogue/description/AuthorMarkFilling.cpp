#include "AuthorMarkFilling.h"

#include "catalogue/shelfmarks/AuthorMark.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

#include <utility>

namespace {

constexpr int kAuthorColumn = 2, kTitleColumn = 3;

} // namespace

AuthorMarkFilling FillAuthorMarks(CatalogueStore &store, const AuthorTable &table, bool all)
{
    AuthorMarkFilling result;
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    // Written after the reading has ended: a file's reading statement stays open while `take` runs.
    std::vector<std::pair<qint64, FullerRecord>> changed;
    store.Books().ReadEach([&](CatalogueBook &book) {
        if (!all && !book.fuller.authorMark.trimmed().isEmpty()) {
            ++result.kept;
            return;
        }
        // The whole author and title where Main had to cut them.
        const QString &author =
            book.fuller.wholeAuthor.isEmpty() ? book.fields[kAuthorColumn] : book.fuller.wholeAuthor;
        const QString &title =
            book.fuller.wholeTitle.isEmpty() ? book.fields[kTitleColumn] : book.fuller.wholeTitle;
        QString mark;
        try {
            mark = BookAuthorMark(table, author, title);
        } catch (const Exception &) {
            result.unmarked.push_back(
                {book.key, author, title, AuthorMarkHeading(author, AuthorCount(author), title)});
            return;
        }
        if (mark.isEmpty()) {
            result.unmarked.push_back({book.key, author, title, {}});
            return;
        }
        if (mark == book.fuller.authorMark) {
            ++result.kept;
            return;
        }
        book.fuller.authorMark = mark;
        changed.emplace_back(book.key, std::move(book.fuller));
    });
    for (const auto &[key, fuller] : changed)
        store.FullerRecords().Write(key, fuller);
    transaction->Commit();
    result.filled = int(changed.size());
    return result;
}
