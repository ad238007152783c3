#include "IsbnRequests.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <mutex>

namespace {

// At most this many ISBNs are asked at once: enough for a scanner's pace, few enough that a
// small library's server is not flooded.
constexpr int kParallelLookups = 8;

// The pool lives with the application, so that closing a window never waits for a server; the
// application's end waits for lookups under way, each bounded by its timeout.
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

} // namespace

// What a lookup shares with its owner: the cancel flag, and the owner to deliver to while it
// lives. The owner empties `receiver` under the lock before it goes, so no answer is posted to
// an object being destroyed; answers posted before then are discarded with the object's events.
struct IsbnRequests::Channel {
    std::atomic<bool> cancel{false};
    std::mutex lock;
    IsbnRequests *receiver = nullptr;
};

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
                lookup = LookUpIsbn(isbn, servers, timeout, &channel->cancel);
            } catch (const std::exception &failure) {
                lookup.outcome = IsbnLookup::Outcome::Failed;
                lookup.failures.append(QString::fromUtf8(failure.what()));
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
