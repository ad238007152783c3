#include "IsbnLookup.h"

#include "MarcMapping.h"
#include "MarcSource.h"
#include "ZoomServer.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/isbn/IsbnHyphenation.h"

#include <QRegularExpression>

QString ServerFailure::Text() const
{
    return server.isEmpty() ? reason : server + QStringLiteral(": ") + reason;
}

QString FailuresText(const std::vector<ServerFailure> &failures, const QString &separator)
{
    QStringList texts;
    for (const ServerFailure &failure : failures)
        texts.append(failure.Text());
    return texts.join(separator);
}

namespace {

// The marks that reorder text for display (U+200E/F, U+202A-E, U+2066-9, U+061C): in a value
// they make it show reversed or out of place, and a librarian cannot see them to delete them.
QString withoutBidiControls(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
               (u >= 0x2066 && u <= 0x2069);
    });
    return text;
}

// The ISBNs the record gives for its book (UNIMARC 010$a, MARC 21 020$a), each as its
// ISBN-13 and as written; cancelled or wrong ones ($z) are not the book's.
std::vector<std::pair<QString, QString>> recordIsbns(const MarcRecord &record, MarcFlavour flavour)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([0-9][0-9Xx\\- ]*[0-9Xx])"));
    std::vector<std::pair<QString, QString>> isbns;
    const QString tag = flavour == MarcFlavour::Marc21 ? QStringLiteral("020") : QStringLiteral("010");
    for (const MarcField *field : record.Fields(tag))
        for (const QString &value : field->Subfields(u'a'))
            if (const QRegularExpressionMatch match = leading.match(withoutBidiControls(value));
                match.hasMatch())
                if (QString written = match.captured(1).remove(u' '); !Isbn13(written).isEmpty())
                    isbns.emplace_back(Isbn13(written), written);
    return isbns;
}

// The record the server gave for `isbn`, mapped and checked, or why it is not taken.
bool takeFetched(const QByteArray &bytes, const QString &isbn, IsbnLookup &lookup, QString &failure)
{
    MarcReadItem item;
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, {});
        if (!source->Next(item)) {
            failure = Tr(Msg::FetchNoRecord);
            return false;
        }
    } catch (const Exception &refused) {
        failure = refused.Message();
        return false;
    }
    if (!item.failure.isEmpty()) {
        failure = item.failure;
        return false;
    }
    const std::vector<std::pair<QString, QString>> isbns = recordIsbns(item.record, item.flavour);
    const auto asked =
        std::find_if(isbns.begin(), isbns.end(), [&](const auto &i) { return i.first == isbn; });
    if (!isbns.empty() && asked == isbns.end()) {
        failure = Tr(Msg::FetchOtherBook).arg(isbns.front().second);
        return false;
    }
    lookup.values = MapRecord(item.record, item.flavour);
    lookup.fuller = MapFullerRecord(item.record, item.flavour);
    for (QString &value : lookup.values)
        value = withoutBidiControls(value);
    for (const FullerColumn &column : kFullerColumns)
        lookup.fuller.*column.member = withoutBidiControls(lookup.fuller.*column.member);
    // The book is stored under the ISBN asked: the record's own form of it, else the agency's.
    if (asked != isbns.end() && Isbn13(BookValue(lookup.values, BookField::Isbn)) != isbn)
        BookValue(lookup.values, BookField::Isbn) = asked->second;
    else if (isbns.empty())
        BookValue(lookup.values, BookField::Isbn) =
            HyphenatedIsbn13(isbn).isEmpty() ? isbn : HyphenatedIsbn13(isbn);
    lookup.notes = item.remarks;
    return true;
}

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

} // namespace

IsbnLookup AskInTurn(std::vector<std::unique_ptr<ZoomServer>> &servers, const QString &isbn,
                     const std::atomic<bool> *cancel)
{
    IsbnLookup lookup;
    for (const std::unique_ptr<ZoomServer> &server : servers) {
        if (cancelled(cancel)) {
            lookup.outcome = IsbnLookup::Outcome::Cancelled;
            return lookup;
        }
        QByteArray bytes;
        QString failure;
        const ZoomServer::Answer answer = server->Ask(isbn, bytes, failure);
        if (answer == ZoomServer::Answer::Found && takeFetched(bytes, isbn, lookup, failure)) {
            lookup.outcome = IsbnLookup::Outcome::Found;
            lookup.server = server->Target();
            return lookup;
        }
        if (!failure.isEmpty())
            lookup.failures.push_back({server->Target(), failure});
    }
    lookup.outcome = cancelled(cancel)         ? IsbnLookup::Outcome::Cancelled
                     : lookup.failures.empty() ? IsbnLookup::Outcome::NotFound
                                               : IsbnLookup::Outcome::Failed;
    return lookup;
}

IsbnLookup LookUpIsbn(const QString &isbn, const QStringList &servers, int timeoutSeconds,
                      const std::atomic<bool> *cancel)
{
    std::vector<std::unique_ptr<ZoomServer>> connections;
    for (const QString &target : servers)
        connections.push_back(std::make_unique<ZoomServer>(target, timeoutSeconds, cancel));
    return AskInTurn(connections, isbn, cancel);
}
