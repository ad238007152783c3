#include "ZoomServer.h"

#include "SruSearch.h"
#include "catalogue/Messages.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/isbn/IsbnHyphenation.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <poll.h>
#include <yaz/zoom.h>

namespace {

// The server's own MARC is what the mapping reads best; one that has none of these says so
// at once, and the next is offered.
const char *const kRecordSyntaxes[] = {"rusmarc", "unimarc", "usmarc"};

// The names servers give MARCXML, in the order they are tried; the last asks for none, and
// whatever comes is taken when it is MARCXML by its namespace.
const char *const kMarcXmlSchemas[] = {"marcxml", "info:srw/schema/1/marcxml-v1.1", "MARC21-xml", ""};

// The schema name each SRU server took, for every lookup of the run.
std::mutex schemasLock;
std::map<QString, int> &schemasThatWorked()
{
    static std::map<QString, int> schemas;
    return schemas;
}

bool unknownSchema(const QString &diagnosticUri)
{
    return diagnosticUri == QLatin1String("info:srw/diagnostic/1/66");
}

// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kCancelCheck(50);

bool syntaxRefused(int diagnostic)
{
    // Bib-1 238 "Record not available in requested syntax", 239 "Record syntax not supported".
    return diagnostic == 238 || diagnostic == 239;
}

// ZOOM's own texts for its client-side errors are English words; the ones a librarian meets
// are said in the tool's language, the server's diagnostics are passed on as they come.
QString zoomText(int code, const char *message, const char *addinfo)
{
    QString text;
    switch (code) {
    case ZOOM_ERROR_CONNECT:
        text = Tr(Msg::FetchConnectFailed);
        break;
    case ZOOM_ERROR_TIMEOUT:
        text = Tr(Msg::FetchTimedOut);
        break;
    case ZOOM_ERROR_CONNECTION_LOST:
        text = Tr(Msg::FetchConnectionLost);
        break;
    default:
        text = QString::fromUtf8(message ? message : "");
    }
    if (addinfo && *addinfo)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(addinfo));
    return text;
}

short pollEvents(int mask)
{
    short events = 0;
    if (mask & ZOOM_SELECT_READ)
        events |= POLLIN;
    if (mask & ZOOM_SELECT_WRITE)
        events |= POLLOUT;
    if (mask & ZOOM_SELECT_EXCEPT)
        events |= POLLPRI;
    return events;
}

int zoomMask(short revents)
{
    int mask = 0;
    if (revents & (POLLIN | POLLHUP | POLLERR))
        mask |= ZOOM_SELECT_READ;
    if (revents & POLLOUT)
        mask |= ZOOM_SELECT_WRITE;
    if (revents & POLLPRI)
        mask |= ZOOM_SELECT_EXCEPT;
    return mask;
}

} // namespace

ZoomServer::ZoomServer(const QString &target, int timeoutSeconds, const std::atomic<bool> *cancel)
    : target_(target), sru_(target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                            target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)),
      timeout_(timeoutSeconds), cancel_(cancel)
{
    const std::lock_guard<std::mutex> held(schemasLock);
    if (const auto known = schemasThatWorked().find(target_); known != schemasThatWorked().end())
        schema_ = known->second;
}

ZoomServer::~ZoomServer()
{
    if (connection_)
        ZOOM_connection_destroy(connection_);
}

ZoomServer::Answer ZoomServer::Ask(const QString &isbn, QByteArray &record, QString &failure)
{
    if (!unreachable_.isEmpty()) {
        failure = Tr(Msg::FetchServerSkipped).arg(unreachable_);
        return Answer::Failed;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_);
    if (sru_)
        return askSru(isbn, deadline, record, failure);
    if (!connect(failure))
        return Answer::Failed;
    for (;;) {
        const Answer answer = search(isbn, deadline, record, failure);
        if (answer != Answer::Failed || !retryWithNextSyntax_)
            return answer;
        retryWithNextSyntax_ = false;
    }
}

bool ZoomServer::connect(QString &failure)
{
    if (connection_)
        return true;
    ZOOM_options options = ZOOM_options_create();
    ZOOM_options_set(options, "async", "1");
    // YAZ's idle timeout stays above the deadline, so that only the deadline ends a wait.
    ZOOM_options_set(options, "timeout", QByteArray::number(timeout_ + 60).constData());
    connection_ = ZOOM_connection_create(options);
    ZOOM_options_destroy(options);
    // In asynchronous mode this only queues the connect; the first wait carries it out.
    ZOOM_connection_connect(connection_, target_.toUtf8().constData(), 0);
    return !connectionFailed(failure);
}

// Runs the queued work of the connection until it is done, the deadline passes or the caller
// cancels; false (with `failure`) for the last two and for a connection that failed.
bool ZoomServer::waitUntilIdle(Clock::time_point deadline, QString &failure)
{
    while (!ZOOM_connection_is_idle(connection_)) {
        if (ZOOM_connection_process(connection_))
            continue;
        if (cancel_ && cancel_->load()) {
            failure = Tr(Msg::FetchCancelled);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            giveUp(Tr(Msg::FetchDeadline).arg(timeout_));
            failure = unreachable_;
            return false;
        }
        const int socket = ZOOM_connection_get_socket(connection_);
        const int mask = ZOOM_connection_get_mask(connection_);
        if (socket < 0 || mask == 0)
            break; // nothing left to wait for: the connection has ended its work
        pollfd watched{socket, pollEvents(mask), 0};
        const int ready = ::poll(&watched, 1, int(std::min(left, kCancelCheck).count()));
        if (ready > 0)
            ZOOM_connection_fire_event_socket(connection_, zoomMask(watched.revents));
    }
    while (ZOOM_connection_process(connection_)) {
    }
    if (connectionFailed(failure))
        return false;
    if (!ZOOM_connection_is_idle(connection_)) {
        giveUp(Tr(Msg::FetchConnectionLost));
        failure = unreachable_;
        return false;
    }
    return true;
}

// A failure of the connection itself (refused, lost, timed out) ends this server's part in the
// run; a diagnostic of the server ends only the one search.
bool ZoomServer::connectionFailed(QString &failure)
{
    const char *message = nullptr;
    const char *addinfo = nullptr;
    const int code = ZOOM_connection_error(connection_, &message, &addinfo);
    if (code == ZOOM_ERROR_NONE)
        return false;
    failure = zoomText(code, message, addinfo);
    if (code >= ZOOM_ERROR_CONNECT && code <= ZOOM_ERROR_UNSUPPORTED_PROTOCOL)
        giveUp(failure);
    return true;
}

void ZoomServer::giveUp(const QString &failure)
{
    unreachable_ = failure;
    ZOOM_connection_destroy(connection_);
    connection_ = nullptr;
}

// Every form the ISBN may be written in: catalogues hold ISBN-10 for books of before 2007, and
// many keep the hyphens, which a server's word index then splits into words that the bare
// digits never match.
QByteArray ZoomServer::Query(const QString &isbn) const
{
    QStringList forms{isbn};
    for (const QString &form : {Isbn10(isbn), HyphenatedIsbn13(isbn), HyphenatedIsbn10(isbn)})
        if (!form.isEmpty())
            forms.append(form);
    if (sru_) {
        QStringList terms;
        for (const QString &form : forms)
            terms.append(QStringLiteral("bath.isbn=\"%1\"").arg(form));
        return terms.join(QStringLiteral(" or ")).toUtf8();
    }
    QString pqf;
    for (int i = 1; i < forms.size(); ++i)
        pqf += QStringLiteral("@or ");
    for (const QString &form : forms)
        pqf += QStringLiteral("@attr 1=7 \"%1\" ").arg(form);
    return pqf.trimmed().toUtf8();
}

ZoomServer::Answer ZoomServer::askSru(const QString &isbn, Clock::time_point deadline, QByteArray &record,
                                      QString &failure)
{
    for (;;) {
        const SruAnswer answer =
            AskSru(target_, QString::fromUtf8(Query(isbn)), QString::fromLatin1(kMarcXmlSchemas[schema_]),
                   deadline, timeout_, cancel_);
        if (!answer.failure.isEmpty()) {
            if (answer.serverFailed)
                unreachable_ = answer.failure;
            failure = answer.failure;
            return Answer::Failed;
        }
        if (unknownSchema(answer.diagnosticUri) && schema_ + 1 < int(std::size(kMarcXmlSchemas))) {
            ++schema_;
            continue;
        }
        if (!answer.diagnosticUri.isEmpty()) {
            failure = answer.diagnosticText.isEmpty() ? answer.diagnosticUri : answer.diagnosticText;
            return Answer::Failed;
        }
        {
            const std::lock_guard<std::mutex> held(schemasLock);
            schemasThatWorked()[target_] = schema_;
        }
        if (!answer.record.isEmpty()) {
            record = answer.record;
            return Answer::Found;
        }
        if (answer.otherRecord) {
            failure = Tr(Msg::FetchNotMarcXml);
            return Answer::Failed;
        }
        if (answer.hits > 0) {
            failure = Tr(Msg::FetchNoRecord);
            return Answer::Failed;
        }
        return Answer::NotFound;
    }
}

ZoomServer::Answer ZoomServer::search(const QString &isbn, Clock::time_point deadline, QByteArray &record,
                                      QString &failure)
{
    ZOOM_connection_option_set(connection_, "preferredRecordSyntax", kRecordSyntaxes[syntax_]);
    ZOOM_query q = ZOOM_query_create();
    const QByteArray text = Query(isbn);
    ZOOM_query_prefix(q, text.constData());
    ZOOM_resultset results = ZOOM_connection_search(connection_, q);
    ZOOM_query_destroy(q);
    Answer answer = Answer::Failed;
    if (waitUntilIdle(deadline, failure))
        answer = first(results, deadline, record, failure);
    ZOOM_resultset_destroy(results);
    return answer;
}

ZoomServer::Answer ZoomServer::first(ZOOM_resultset results, Clock::time_point deadline, QByteArray &record,
                                     QString &failure)
{
    if (ZOOM_resultset_size(results) == 0)
        return Answer::NotFound;
    ZOOM_record found = ZOOM_resultset_record_immediate(results, 0);
    if (!found) {
        // Queues the retrieval of the first record, which the wait then carries out.
        ZOOM_resultset_records(results, nullptr, 0, 1);
        if (!waitUntilIdle(deadline, failure))
            return Answer::Failed;
        found = ZOOM_resultset_record_immediate(results, 0);
    }
    if (!found) {
        failure = Tr(Msg::FetchNoRecord);
        return Answer::Failed;
    }
    const char *message = nullptr;
    const char *addinfo = nullptr;
    const char *set = nullptr;
    if (const int diagnostic = ZOOM_record_error(found, &message, &addinfo, &set)) {
        failure = zoomText(0, message, addinfo);
        if (syntaxRefused(diagnostic) && syntax_ + 1 < int(std::size(kRecordSyntaxes))) {
            ++syntax_;
            retryWithNextSyntax_ = true;
        }
        return Answer::Failed;
    }
    int length = 0;
    const char *bytes = ZOOM_record_get(found, "raw", &length);
    if (!bytes || length <= 0) {
        failure = Tr(Msg::FetchNoRecord);
        return Answer::Failed;
    }
    record = QByteArray(bytes, length);
    return Answer::Found;
}
