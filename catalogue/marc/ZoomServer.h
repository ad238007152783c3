#pragma once
// One Z39.50 target or SRU base URL asked for records by ISBN: a Bib-1 ISBN search (CQL
// bath.isbn over SRU) for every written form of the ISBN. A Z39.50 target is asked through
// YAZ's ZOOM client, the record syntaxes RUSMARC, UNIMARC and MARC 21 offered in turn until the
// server takes one, over a connection made on first use and kept for the following ISBNs. An
// SRU server is asked through our own HTTP reading (SruSearch), for MARCXML under the names
// servers give it ("marcxml", "info:srw/schema/1/marcxml-v1.1", "MARC21-xml", then none) in
// turn while it answers "Unknown schema for retrieval"; the name that worked is remembered for
// that server. A server that could not be reached, or did not answer in time, is not asked
// again.
//
// ZOOM runs in its asynchronous mode and this class waits on the connection's socket itself,
// so that one deadline bounds the whole answer to one ISBN: YAZ's own timeout counts only the
// idle time between bytes, and a server dribbling a byte a second would hold a caller for ever.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

struct ZOOM_connection_p;
struct ZOOM_resultset_p;

class ZoomServer {
public:
    // `cancel`, when given, is watched while waiting: once set, the asking stops at once.
    ZoomServer(const QString &target, int timeoutSeconds, const std::atomic<bool> *cancel = nullptr);
    ~ZoomServer();
    ZoomServer(const ZoomServer &) = delete;
    ZoomServer &operator=(const ZoomServer &) = delete;

    const QString &Target() const { return target_; }

    enum class Answer { Found, NotFound, Failed };
    // The first record's bytes (ISO 2709, or MARCXML over SRU) for `isbn` (13 digits), or why
    // there is none in `failure`. Returns within the timeout given to the constructor.
    Answer Ask(const QString &isbn, QByteArray &record, QString &failure);

    // The query for `isbn` in the server's language: PQF for Z39.50, CQL for SRU.
    QByteArray Query(const QString &isbn) const;

private:
    using Clock = std::chrono::steady_clock;

    bool connect(QString &failure);
    bool waitUntilIdle(Clock::time_point deadline, QString &failure);
    bool connectionFailed(QString &failure);
    void giveUp(const QString &failure);
    Answer search(const QString &isbn, Clock::time_point deadline, QByteArray &record, QString &failure);
    Answer first(ZOOM_resultset_p *results, Clock::time_point deadline, QByteArray &record, QString &failure);
    Answer askSru(const QString &isbn, Clock::time_point deadline, QByteArray &record, QString &failure);

    QString target_;
    bool sru_;
    int timeout_;
    const std::atomic<bool> *cancel_;
    ZOOM_connection_p *connection_ = nullptr;
    QString unreachable_;
    int syntax_ = 0;
    int schema_ = 0; // SRU: the schema name asked for
    bool retryWithNextSyntax_ = false;
};
