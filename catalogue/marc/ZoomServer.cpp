#include "ZoomServer.h"

#include "catalogue/maintenance/Isbn.h"
#include "catalogue/maintenance/Messages.h"

#include <QStringList>
#include <iterator>
#include <yaz/zoom.h>

namespace {

// The server's own MARC is what the mapping reads best; one that has none of these says so
// at once, and the next is offered.
const char *const kRecordSyntaxes[] = {"rusmarc", "unimarc", "usmarc"};

bool syntaxRefused(int diagnostic)
{
    // Bib-1 238 "Record not available in requested syntax", 239 "Record syntax not supported".
    return diagnostic == 238 || diagnostic == 239;
}

QString zoomText(const char *message, const char *addinfo)
{
    QString text = QString::fromUtf8(message ? message : "");
    if (addinfo && *addinfo)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(addinfo));
    return text;
}

} // namespace

ZoomServer::ZoomServer(const QString &target, int timeoutSeconds)
    : target_(target), sru_(target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                            target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)),
      timeout_(timeoutSeconds)
{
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
    if (!connect(failure))
        return Answer::Failed;
    for (;;) {
        const Answer answer = search(isbn, record, failure);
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
    ZOOM_options_set(options, "timeout", QByteArray::number(timeout_).constData());
    if (sru_) {
        ZOOM_options_set(options, "sru", "get");
        ZOOM_options_set(options, "sru_version", "1.2");
        ZOOM_options_set(options, "schema", "marcxml");
    }
    connection_ = ZOOM_connection_create(options);
    ZOOM_options_destroy(options);
    ZOOM_connection_connect(connection_, target_.toUtf8().constData(), 0);
    return !connectionFailed(failure);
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
    failure = zoomText(message, addinfo);
    if (code >= ZOOM_ERROR_CONNECT && code <= ZOOM_ERROR_UNSUPPORTED_PROTOCOL) {
        unreachable_ = failure;
        ZOOM_connection_destroy(connection_);
        connection_ = nullptr;
    }
    return true;
}

// Either form of the ISBN: catalogues hold ISBN-10 for books of before 2007.
QByteArray ZoomServer::query(const QString &isbn) const
{
    QStringList forms{isbn};
    if (const QString ten = Isbn10(isbn); !ten.isEmpty())
        forms.append(ten);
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

ZoomServer::Answer ZoomServer::search(const QString &isbn, QByteArray &record, QString &failure)
{
    if (!sru_)
        ZOOM_connection_option_set(connection_, "preferredRecordSyntax", kRecordSyntaxes[syntax_]);
    ZOOM_query q = ZOOM_query_create();
    const QByteArray text = query(isbn);
    if (sru_)
        ZOOM_query_cql(q, text.constData());
    else
        ZOOM_query_prefix(q, text.constData());
    ZOOM_resultset results = ZOOM_connection_search(connection_, q);
    ZOOM_query_destroy(q);
    const Answer answer = connectionFailed(failure) ? Answer::Failed : first(results, record, failure);
    ZOOM_resultset_destroy(results);
    return answer;
}

ZoomServer::Answer ZoomServer::first(ZOOM_resultset results, QByteArray &record, QString &failure)
{
    if (ZOOM_resultset_size(results) == 0)
        return Answer::NotFound;
    ZOOM_record found = ZOOM_resultset_record(results, 0);
    if (connectionFailed(failure))
        return Answer::Failed;
    if (!found) {
        failure = Tr(Msg::FetchNoRecord);
        return Answer::Failed;
    }
    const char *message = nullptr;
    const char *addinfo = nullptr;
    const char *set = nullptr;
    if (const int diagnostic = ZOOM_record_error(found, &message, &addinfo, &set)) {
        failure = zoomText(message, addinfo);
        if (syntaxRefused(diagnostic) && syntax_ + 1 < int(std::size(kRecordSyntaxes))) {
            ++syntax_;
            retryWithNextSyntax_ = true;
        }
        return Answer::Failed;
    }
    int length = 0;
    const char *bytes = ZOOM_record_get(found, sru_ ? "xml" : "raw", &length);
    if (!bytes || length <= 0) {
        failure = Tr(Msg::FetchNoRecord);
        return Answer::Failed;
    }
    record = QByteArray(bytes, length);
    return Answer::Found;
}
