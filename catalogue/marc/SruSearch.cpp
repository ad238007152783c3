#include "SruSearch.h"

#include "MarcXmlSource.h"
#include "catalogue/Messages.h"
#include "catalogue/XmlSafety.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <libxml/SAX2.h>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

const char kMarcNamespace[] = "http://www.loc.gov/MARC21/slim";
// An answer of one record is some kilobytes; one beyond this is no answer to a search for a book.
constexpr qint64 kMostAnswerMegabytes = 8;
// The pieces the answer is parsed in, with the cancel flag and the deadline looked at between.
constexpr qint64 kPiece = 64 * 1024;
constexpr std::chrono::milliseconds kCancelCheck(50);

bool is(const xmlChar *name, const char *wanted)
{
    return name && std::strcmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

void appendEscaped(QByteArray &out, const char *text, qsizetype length)
{
    for (const char *p = text, *end = text + length; p < end; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *p;
        }
    }
}

// The answer's envelope read as it goes by: the number of records, the first diagnostic, and
// the first record, copied as a MARCXML document of its own when it is in the MARC namespace
// (for the MARCXML reader, which reads it as it reads a file).
class SruReader {
public:
    SruReader()
    {
        xmlSAXHandler handler;
        PrepareSaxHandler(handler, {&SruReader::startElement, &SruReader::endElement, &SruReader::characters,
                                    &SruReader::collectError, &SruReader::refuseDoctype});
        parser_ = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        parser_->_private = this;
        xmlCtxtUseOptions(parser_, XML_PARSE_NONET);
    }
    ~SruReader()
    {
        if (parser_->myDoc)
            xmlFreeDoc(parser_->myDoc);
        xmlFreeParserCtxt(parser_);
    }
    SruReader(const SruReader &) = delete;
    SruReader &operator=(const SruReader &) = delete;

    // False once the reading has stopped (a limit, a document type, broken XML).
    bool Feed(QByteArrayView piece, bool last)
    {
        if (stopped_)
            return false;
        if (!limit_.Pass(piece)) {
            tooManyAttributes_ = true;
            stopped_ = true;
            return false;
        }
        xmlParseChunk(parser_, piece.data(), int(piece.size()), last);
        stopped_ = doctype_ || !parser_->wellFormed || parser_->disableSAX;
        return !stopped_;
    }
    QString Failure() const
    {
        if (doctype_)
            return Tr(Msg::FetchSruDoctype);
        if (tooManyAttributes_)
            return Tr(Msg::FetchSruTooManyAttributes).arg(MarcXmlSource::kMaxAttributes);
        return Tr(Msg::FetchSruBroken).arg(error_.isEmpty() ? QStringLiteral("?") : error_);
    }
    SruAnswer TakeAnswer() { return std::move(answer_); }

private:
    static SruReader *of(void *parser)
    {
        return static_cast<SruReader *>(static_cast<xmlParserCtxtPtr>(parser)->_private);
    }

    static void refuseDoctype(void *parser, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        of(parser)->doctype_ = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(parser));
    }
    static void collectError(void *parser, xmlErrorPtr error)
    {
        SruReader *s = of(parser);
        if (error && error->level >= XML_ERR_ERROR && s->error_.isEmpty())
            s->error_ = QString::fromUtf8(error->message).trimmed();
    }

    static void startElement(void *parser, const xmlChar *name, const xmlChar *, const xmlChar *uri, int,
                             const xmlChar **, int attributeCount, int, const xmlChar **attributes)
    {
        SruReader *s = of(parser);
        ++s->depth_;
        if (s->recordDepth_) {
            s->copyStartTag(name, attributeCount, attributes);
            return;
        }
        const bool firstInRecordData = s->recordDataDepth_ && s->depth_ == s->recordDataDepth_ + 1;
        if (is(name, "diagnostic") && !s->diagnosticDepth_ && s->answer_.diagnosticUri.isEmpty()) {
            s->diagnosticDepth_ = s->depth_;
        } else if (s->diagnosticDepth_ && s->depth_ == s->diagnosticDepth_ + 1) {
            s->capture_ = is(name, "uri")       ? Capture::Uri
                          : is(name, "message") ? Capture::Message
                          : is(name, "details") ? Capture::Details
                                                : Capture::None;
        } else if (is(name, "record") && is(uri, kMarcNamespace) && !s->recordDone_) {
            s->recordDepth_ = s->depth_;
            s->answer_.record = QByteArray("<record xmlns=\"") + kMarcNamespace + "\">";
        } else if (firstInRecordData && !s->recordDone_) {
            s->answer_.otherRecord = true;
        } else if (is(name, "recordData") && !s->recordDataDepth_ && !s->recordDone_) {
            s->recordDataDepth_ = s->depth_;
            s->recordDataText_.clear();
        } else if (is(name, "numberOfRecords")) {
            s->capture_ = Capture::Hits;
        }
        if (firstInRecordData)
            s->recordDataHasElement_ = true;
        s->captured_.clear();
    }

    static void endElement(void *parser, const xmlChar *name, const xmlChar *, const xmlChar *)
    {
        SruReader *s = of(parser);
        if (s->recordDepth_) {
            s->answer_.record += "</" + QByteArray(reinterpret_cast<const char *>(name)) + '>';
            if (s->depth_ == s->recordDepth_) {
                s->recordDepth_ = 0;
                s->recordDone_ = true;
            }
        } else {
            s->endText();
            if (s->diagnosticDepth_ == s->depth_)
                s->diagnosticDepth_ = 0;
            if (s->recordDataDepth_ == s->depth_)
                s->endRecordData();
        }
        --s->depth_;
    }

    static void characters(void *parser, const xmlChar *text, int length)
    {
        SruReader *s = of(parser);
        const char *bytes = reinterpret_cast<const char *>(text);
        if (s->recordDepth_)
            appendEscaped(s->answer_.record, bytes, length);
        else if (s->capture_ != Capture::None)
            s->captured_.append(bytes, length);
        else if (s->recordDataDepth_ && !s->recordDataHasElement_)
            s->recordDataText_.append(bytes, length);
    }

    void copyStartTag(const xmlChar *name, int attributeCount, const xmlChar **attributes)
    {
        QByteArray &out = answer_.record;
        out += '<';
        out += reinterpret_cast<const char *>(name);
        // Five pointers an attribute: local name, prefix, namespace, value, end of value. Only
        // MARCXML's own (tag, ind1, ind2, code) have no prefix.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **a = attributes + 5 * i;
            if (a[1])
                continue;
            out += ' ';
            out += reinterpret_cast<const char *>(a[0]);
            out += "=\"";
            appendEscaped(out, reinterpret_cast<const char *>(a[3]), a[4] - a[3]);
            out += '"';
        }
        out += '>';
    }

    void endText()
    {
        const QString text = QString::fromUtf8(captured_).trimmed();
        switch (capture_) {
        case Capture::None:
            break;
        case Capture::Hits:
            answer_.hits = text.toLongLong();
            break;
        case Capture::Uri:
            answer_.diagnosticUri = text;
            break;
        case Capture::Message:
            answer_.diagnosticText = text + answer_.diagnosticText;
            break;
        case Capture::Details:
            answer_.diagnosticText += QStringLiteral(" (%1)").arg(text);
            break;
        }
        capture_ = Capture::None;
        captured_.clear();
    }

    // A record sent as text ("string" packing) is taken as the document it holds.
    void endRecordData()
    {
        recordDataDepth_ = 0;
        recordDone_ = true;
        const QByteArray text = recordDataText_.trimmed();
        if (recordDataHasElement_ || !answer_.record.isEmpty() || !text.startsWith('<'))
            return;
        if (text.contains(kMarcNamespace))
            answer_.record = text;
        else
            answer_.otherRecord = true;
    }

    xmlParserCtxtPtr parser_ = nullptr;
    XmlAttributeLimit limit_{MarcXmlSource::kMaxAttributes};
    bool stopped_ = false;
    bool doctype_ = false;
    bool tooManyAttributes_ = false;
    QString error_;
    int depth_ = 0;
    int recordDepth_ = 0;     // of the MARC record being copied, 0 when none is
    bool recordDone_ = false; // the first record has gone by
    int recordDataDepth_ = 0;
    bool recordDataHasElement_ = false;
    QByteArray recordDataText_;
    int diagnosticDepth_ = 0;
    enum class Capture { None, Hits, Uri, Message, Details };
    Capture capture_ = Capture::None;
    QByteArray captured_;
    SruAnswer answer_;
};

QUrl searchUrl(const QString &baseUrl, const QString &query, const QString &schema)
{
    QUrl url(baseUrl);
    QStringList items{QStringLiteral("version=1.2"), QStringLiteral("operation=searchRetrieve"),
                      QStringLiteral("query=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                      QStringLiteral("maximumRecords=1"), QStringLiteral("recordPacking=xml")};
    if (!schema.isEmpty())
        items.append(QStringLiteral("recordSchema=") + QString::fromLatin1(QUrl::toPercentEncoding(schema)));
    const QString given = url.query(QUrl::FullyEncoded);
    url.setQuery((given.isEmpty() ? QString() : given + u'&') + items.join(u'&'), QUrl::StrictMode);
    return url;
}

QString networkFailure(const QNetworkReply &reply)
{
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        return Tr(Msg::FetchConnectFailed);
    case QNetworkReply::RemoteHostClosedError:
        return Tr(Msg::FetchConnectionLost);
    case QNetworkReply::TimeoutError:
        return Tr(Msg::FetchTimedOut);
    default:
        return reply.errorString();
    }
}

SruAnswer failed(const QString &failure, bool serverFailed)
{
    SruAnswer answer;
    answer.failure = failure;
    answer.serverFailed = serverFailed;
    return answer;
}

} // namespace

SruAnswer ReadSruAnswer(QByteArrayView bytes)
{
    if (bytes.size() > kMostAnswerMegabytes * 1024 * 1024)
        return failed(Tr(Msg::FetchSruTooLarge).arg(kMostAnswerMegabytes), true);
    SruReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece)
        if (!reader.Feed(bytes.sliced(at, std::min(kPiece, bytes.size() - at)), false))
            return failed(reader.Failure(), true);
    if (!reader.Feed({}, true))
        return failed(reader.Failure(), true);
    return reader.TakeAnswer();
}

SruAnswer AskSru(const QString &baseUrl, const QString &query, const QString &schema,
                 std::chrono::steady_clock::time_point deadline, int timeoutSeconds,
                 const std::atomic<bool> *cancel)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(searchUrl(baseUrl, query, schema));
    request.setRawHeader("Accept", "text/xml, application/xml");
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Qt reads no further ahead than this, so a large answer never waits whole in memory.
    reply->setReadBufferSize(4 * kPiece);
    SruReader reader;
    QEventLoop loop;
    enum class End { None, Cancelled, Late, Refused } end = End::None;
    QString refusal;
    qint64 received = 0;
    const auto look = [&] {
        if (cancel && cancel->load())
            end = End::Cancelled;
        else if (Clock::now() >= deadline)
            end = End::Late;
        return end == End::None;
    };
    const auto readSome = [&] {
        while (end == End::None && reply->bytesAvailable() > 0 && look()) {
            const QByteArray piece = reply->read(kPiece);
            received += piece.size();
            if (received > kMostAnswerMegabytes * 1024 * 1024) {
                end = End::Refused;
                refusal = Tr(Msg::FetchSruTooLarge).arg(kMostAnswerMegabytes);
            } else if (!reader.Feed(piece, false)) {
                end = End::Refused;
                refusal = reader.Failure();
            }
        }
        if (end != End::None)
            loop.quit();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, readSome);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (!look())
            loop.quit();
    });
    ticker.start(kCancelCheck);
    if (!reply->isFinished())
        loop.exec();
    if (end == End::None && reply->isFinished())
        readSome();
    if (end == End::None && !reply->isFinished())
        look();
    switch (end) {
    case End::Cancelled:
        reply->abort();
        return failed(Tr(Msg::FetchCancelled), false);
    case End::Late:
        reply->abort();
        return failed(Tr(Msg::FetchDeadline).arg(timeoutSeconds), true);
    case End::Refused:
        reply->abort();
        return failed(refusal, true);
    case End::None:
        break;
    }
    // An HTTP error may still come with the SRU diagnostic that says why.
    const bool whole = reader.Feed({}, true);
    SruAnswer answer = reader.TakeAnswer();
    if (reply->error() != QNetworkReply::NoError && (!whole || answer.diagnosticUri.isEmpty()))
        return failed(networkFailure(*reply), true);
    if (!whole)
        return failed(reader.Failure(), true);
    return answer;
}
