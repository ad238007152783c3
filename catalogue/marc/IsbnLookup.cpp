#include "IsbnLookup.h"

#include "MarcMapping.h"
#include "MarcSource.h"
#include "ZoomServer.h"
#include "catalogue/maintenance/Messages.h"

namespace {

// The record's eight fields and its fuller record, or why the bytes are no record.
bool mapFetched(const QByteArray &bytes, BookValues &values, FullerRecord &fuller, QString &failure)
{
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, {});
        MarcReadItem item;
        if (!source->Next(item)) {
            failure = Tr(Msg::FetchNoRecord);
            return false;
        }
        if (!item.failure.isEmpty()) {
            failure = item.failure;
            return false;
        }
        values = MapRecord(item.record, item.flavour);
        fuller = MapFullerRecord(item.record, item.flavour);
        return true;
    } catch (const Exception &refused) {
        failure = refused.Message();
        return false;
    }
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
        if (answer == ZoomServer::Answer::Found && mapFetched(bytes, lookup.values, lookup.fuller, failure)) {
            lookup.outcome = IsbnLookup::Outcome::Found;
            lookup.server = server->Target();
            return lookup;
        }
        if (!failure.isEmpty())
            lookup.failures.append(QStringLiteral("%1: %2").arg(server->Target(), failure));
    }
    lookup.outcome = cancelled(cancel)           ? IsbnLookup::Outcome::Cancelled
                     : lookup.failures.isEmpty() ? IsbnLookup::Outcome::NotFound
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
