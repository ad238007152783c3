#pragma once
// One Z39.50 target or SRU base URL asked for records by ISBN through YAZ's ZOOM client: a
// Bib-1 ISBN search (CQL bath.isbn over SRU) for both forms of the ISBN, the record syntaxes
// RUSMARC, UNIMARC and MARC 21 offered in turn until the server takes one, a timeout for each
// step. Connected on first use and kept for the following ISBNs; a server that could not be
// reached is not asked again.

#include <QByteArray>
#include <QString>

struct ZOOM_connection_p;
struct ZOOM_resultset_p;

class ZoomServer {
public:
    ZoomServer(const QString &target, int timeoutSeconds);
    ~ZoomServer();
    ZoomServer(const ZoomServer &) = delete;
    ZoomServer &operator=(const ZoomServer &) = delete;

    const QString &Target() const { return target_; }

    enum class Answer { Found, NotFound, Failed };
    // The first record's bytes (ISO 2709, or MARCXML over SRU) for `isbn` (13 digits), or why
    // there is none in `failure`.
    Answer Ask(const QString &isbn, QByteArray &record, QString &failure);

private:
    bool connect(QString &failure);
    bool connectionFailed(QString &failure);
    QByteArray query(const QString &isbn) const;
    Answer search(const QString &isbn, QByteArray &record, QString &failure);
    Answer first(ZOOM_resultset_p *results, QByteArray &record, QString &failure);

    QString target_;
    bool sru_;
    int timeout_;
    ZOOM_connection_p *connection_ = nullptr;
    QString unreachable_;
    int syntax_ = 0;
    bool retryWithNextSyntax_ = false;
};
