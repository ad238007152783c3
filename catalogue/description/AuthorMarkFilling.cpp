/*
 * Reads each book of the store, computes a mark for it and sorts the book into kept, unmarked or
 * changed. Changed records are gathered during the reading and written afterwards under the same
 * transaction. Commit comes last, so an exception from the reading or a write leaves before
 * anything is committed.
 */
#include "AuthorMarkFilling.h"

#include "catalogue/shelfmarks/AuthorMark.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

#include <utility>

namespace {

constexpr int kAuthorColumn = 2, kTitleColumn = 3;

// The whole value where Main had to cut the column's.
const QString &wholeOr(const QString &whole, const QString &column)
{
    return whole.isEmpty() ? column : whole;
}

} // namespace

QString AuthorMarkOfBook(const AuthorTable &table, const CatalogueBook &book)
{
    return BookAuthorMark(table, wholeOr(book.fuller.wholeAuthor, book.fields[kAuthorColumn]),
                          wholeOr(book.fuller.wholeTitle, book.fields[kTitleColumn]));
}

AuthorMarkFilling FillAuthorMarks(CatalogueStore &store, const AuthorTable &table, bool all)
{
    AuthorMarkFilling result;
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    // Written after the reading has ended: a file's reading statement stays open while `take` runs.
    std::vector<std::pair<qint64, FullerRecord>> changed;
    store.Books().ReadEach([&](CatalogueBook &book) {
        // A mark of blanks alone counts as empty and is computed.
        if (!all && !book.fuller.authorMark.trimmed().isEmpty()) {
            ++result.kept;
            return;
        }
        const QString &author = wholeOr(book.fuller.wholeAuthor, book.fields[kAuthorColumn]);
        const QString &title = wholeOr(book.fuller.wholeTitle, book.fields[kTitleColumn]);
        QString mark;
        try {
            mark = AuthorMarkOfBook(table, book);
        } catch (const Exception &) {
            // The exception ends this book only: it is listed with the heading that was looked up,
            // and the reading goes on.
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
        // The whole fuller record is moved out, to be written back with its other values. `author`
        // and `title` may refer into it, so they must not be read after this.
        changed.emplace_back(book.key, std::move(book.fuller));
    });
    for (const auto &[key, fuller] : changed)
        store.FullerRecords().Write(key, fuller);
    transaction->Commit();
    result.filled = int(changed.size());
    return result;
}
