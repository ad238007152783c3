#pragma once
// The other libraries' servers the fetch tests talk to: the Zebra test server that
// scripts/start-zebra.sh starts, and peers on 127.0.0.1 that misbehave on purpose: one that
// never answers, one that answers a byte now and then, a port nothing listens on, and an SRU
// server that knows its MARCXML by another name.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// "127.0.0.1:PORT" of the Zebra test server: TOMARIY_ZEBRA, else the state file its start
// script wrote; empty when there is neither.
QString ZebraAddress();

// A port of 127.0.0.1 that takes connections and never answers a byte: the kernel completes the
// handshake for a listening socket that nobody accepts from.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    SilentPeer(const SilentPeer &) = delete;
    SilentPeer &operator=(const SilentPeer &) = delete;
    int Port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port nothing listens on: one the system just handed out and took back.
int ClosedPort();

// A peer that accepts one client and sends it `start`, then a byte every 1.5 s: never idle for
// as long as YAZ's own timeout, never done within a deadline. It gives up after a minute, so
// that a client that never stops waiting still lets the test end.
class DribblingPeer {
public:
    explicit DribblingPeer(QByteArray start);
    ~DribblingPeer();
    DribblingPeer(const DribblingPeer &) = delete;
    DribblingPeer &operator=(const DribblingPeer &) = delete;
    int Port() const { return port_; }
    // Returns once a client has connected.
    void WaitForClient();

private:
    void serve();

    QByteArray start_;
    int socket_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool accepted_ = false;
    bool stopped_ = false;
};

// An SRU server that answers each request by the record schema it names (recordSchema; an
// empty name for a request that names none) with the body given for that name, and every
// other name with SRU's diagnostic 66 "Unknown schema for retrieval", as a Zebra with the stock
// MARC set-up answers "marcxml". Each answer closes its connection.
class SruPeer {
public:
    explicit SruPeer(std::map<QString, QByteArray> answers);
    ~SruPeer();
    SruPeer(const SruPeer &) = delete;
    SruPeer &operator=(const SruPeer &) = delete;
    int Port() const { return port_; }
    // The schema names asked for, in order ("" for none).
    QStringList Asked() const;

    // A searchRetrieve answer of one record whose recordData holds `record`.
    static QByteArray Answer(const QByteArray &record);

private:
    void serve();

    std::map<QString, QByteArray> answers_;
    int socket_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList asked_;
};
