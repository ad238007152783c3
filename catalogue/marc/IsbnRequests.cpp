#include "IsbnRequests.h"

#include "catalogue/marc/ZoomServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// At most this many ISBNs are asked at once: enough for a scanner's pace, few enough that a
// small library's server is not flooded.
constexpr int kParallelLookups = 8;

// The pool lives with the application, so that closing a window never waits for a server; a
// window that goes cancels its lookups, which then stop within a moment, so the application's
// end waits for none of them long.
QThreadPool &lookupPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(kParallelLookups);
        return created;
    }();
    return *pool;
}

std::atomic<int> pendingLookups{0};

// A connection kept this long without use may have been closed by the server: it is not reused.
constexpr qint64 kIdleConnectionMs = 20000;

using Connections = std::vector<std::unique_ptr<ZoomServer>>;

} // namespace

// What a lookup shares with its owner: the cancel flag, and the owner to deliver to while it
// lives. The owner empties `receiver` under the lock before it goes, so no answer is posted to
// an object being destroyed; answers posted before then are discarded with the object's events.
//
// It also keeps the connections of lookups that went well, so the next ISBN is asked over a
// connection already open instead of a new one: for a scanner's pace against a nearby server the
// connecting costs more than the search.
struct IsbnRequests::Channel {
    std::atomic<bool> cancel{false};
    std::mutex lock;
    IsbnRequests *receiver = nullptr;

    struct Idle {
        Connections connections;
        QElapsedTimer since;
    };
    std::mutex idleLock;
    std::vector<Idle> idle;

    // Open connections to every server when some are idle and fresh enough; else none.
    Connections Take()
    {
        const std::lock_guard<std::mutex> held(idleLock);
        while (!idle.empty()) {
            Idle kept = std::move(idle.back());
            idle.pop_back();
            if (kept.since.elapsed() < kIdleConnectionMs)
                return std::move(kept.connections);
        }
        return {};
    }
    void Keep(Connections connections)
    {
        const std::lock_guard<std::mutex> held(idleLock);
        idle.push_back({std::move(connections), {}});
        idle.back().since.start();
    }
};

namespace {

// Asks over kept connections when there are some, and again over new ones when a kept one
// failed (the server may have closed it); the connections of a lookup without failures are
// kept for the next.
IsbnLookup lookUp(IsbnRequests::Channel &channel, const QString &isbn, const QStringList &servers,
                  int timeout)
{
    Connections connections = channel.Take();
    IsbnLookup lookup;
    if (!connections.empty()) {
        lookup = AskInTurn(connections, isbn, &channel.cancel);
        if (lookup.failures.empty() && lookup.outcome != IsbnLookup::Outcome::Cancelled) {
            channel.Keep(std::move(connections));
            return lookup;
        }
        connections.clear();
    }
    for (const QString &target : servers)
        connections.push_back(std::make_unique<ZoomServer>(target, timeout, &channel.cancel));
    lookup = AskInTurn(connections, isbn, &channel.cancel);
    if (lookup.failures.empty() && lookup.outcome != IsbnLookup::Outcome::Cancelled)
        channel.Keep(std::move(connections));
    return lookup;
}

} // namespace

IsbnRequests::IsbnRequests(const QStringList &servers, int timeoutSeconds, QObject *parent)
    : QObject(parent), channel_(std::make_shared<Channel>()), servers_(servers),
      timeoutSeconds_(timeoutSeconds)
{
    channel_->receiver = this;
}

IsbnRequests::~IsbnRequests()
{
    Stop();
}

void IsbnRequests::Stop()
{
    channel_->cancel = true;
    const std::lock_guard<std::mutex> held(channel_->lock);
    channel_->receiver = nullptr;
}

int IsbnRequests::Pending()
{
    return pendingLookups.load();
}

void IsbnRequests::Ask(int ticket, const QString &isbn)
{
    ++pendingLookups;
    lookupPool().start([channel = channel_, servers = servers_, timeout = timeoutSeconds_, ticket, isbn] {
        IsbnLookup lookup;
        if (!channel->cancel) {
            try {
                lookup = lookUp(*channel, isbn, servers, timeout);
            } catch (const std::exception &failure) {
                lookup.outcome = IsbnLookup::Outcome::Failed;
                lookup.failures.push_back({{}, QString::fromUtf8(failure.what())});
            }
        }
        {
            const std::lock_guard<std::mutex> held(channel->lock);
            if (IsbnRequests *receiver = channel->receiver; receiver && !channel->cancel)
                QMetaObject::invokeMethod(
                    receiver, [receiver, ticket, lookup] { emit receiver->Answered(ticket, lookup); },
                    Qt::QueuedConnection);
        }
        --pendingLookups;
    });
}
