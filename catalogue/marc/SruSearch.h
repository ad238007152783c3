#pragma once
// One SRU searchRetrieve (version 1.2, HTTP GET) for the first record of a CQL query, asked with
// Qt Network and its answer read as it arrives by libxml2's SAX parser, a piece at a time: one
// deadline bounds the whole answer however slowly it trickles in, the cancel flag is looked at
// while it is read and parsed, and the answer is held to the limits the MARCXML files are
// (no document type, at most 256 attributes on an element) and to a size no answer of one
// record comes near. YAZ's own SRU client parses the whole answer before it returns, and many
// attributes make that take minutes.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

struct SruAnswer {
    // Set when there is no answer to read: the server could not be reached, broke off, sent no
    // whole answer by the deadline or too much, or the asking was cancelled.
    QString failure;
    bool serverFailed = false; // the failure is the server's (not the cancel's)

    qint64 hits = -1;         // numberOfRecords, when the answer gave it
    QString diagnosticUri;    // the first diagnostic ("info:srw/diagnostic/1/66"), if any
    QString diagnosticText;   // its message and details
    QByteArray record;        // the first record when it is MARCXML (by its namespace), as a document
    bool otherRecord = false; // a first record that is not MARCXML
};

// The answer in `bytes` read as AskSru reads an answer that has arrived whole, a piece at a time.
SruAnswer ReadSruAnswer(QByteArrayView bytes);

// Asks `baseUrl` for the records of `query`, the first one in `schema` (none named when empty).
SruAnswer AskSru(const QString &baseUrl, const QString &query, const QString &schema,
                 std::chrono::steady_clock::time_point deadline, int timeoutSeconds,
                 const std::atomic<bool> *cancel);
