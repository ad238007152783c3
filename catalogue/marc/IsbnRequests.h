#pragma once
// Asking other libraries' servers for ISBNs in the background: each ISBN is asked on a thread of
// a pool of its own, several at once, over connections kept open from one ISBN to the next, and
// its answer is delivered to the owner's thread as a queued signal. Stopping (or destroying the object) drops
// every answer still to come and tells the lookups under way to give up at their next server; nothing waits
// for them.

#include "catalogue/marc/IsbnLookup.h"

#include <QObject>
#include <QStringList>
#include <memory>

class IsbnRequests : public QObject {
    Q_OBJECT
public:
    IsbnRequests(const QStringList &servers, int timeoutSeconds, QObject *parent = nullptr);
    ~IsbnRequests() override;

    // Starts asking for `isbn` (13 digits); Answered(ticket, ...) follows on this object's thread.
    void Ask(int ticket, const QString &isbn);
    void Stop();

    // How many lookups are running or waiting for a thread, on behalf of every owner.
    static int Pending();

    // What the lookups share with this object, which may go before them.
    struct Channel;

signals:
    void Answered(int ticket, const IsbnLookup &lookup);

private:
    std::shared_ptr<Channel> channel_;
    QStringList servers_;
    int timeoutSeconds_;
};
