#include "MarcFetch.h"

#include "MarcMapping.h"
#include "MarcSource.h"
#include "catalogue/maintenance/Isbn.h"
#include "catalogue/maintenance/Messages.h"

#include <QRegularExpression>
#include <map>
#include <yaz/zoom.h>

namespace {

bool isSru(const QString &target)
{
    return target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Z39.50 offers the record syntaxes in this order of preference: the server's own MARC is what
// the mapping reads best, and a server that has none of them says so at once.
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

// One server, connected on first use and kept for the following ISBNs. A server that could not
// be reached is not asked again in this run.
class Server {
public:
    Server(const QString &target, int timeoutSeconds) : target_(target), timeout_(timeoutSeconds) {}
    ~Server()
    {
        if (connection_)
            ZOOM_connection_destroy(connection_);
    }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    const QString &Target() const { return target_; }

    enum class Answer { Found, NotFound, Failed };
    // The record's bytes (ISO 2709 or MARCXML) for `isbn`, or why there is none.
    Answer Ask(const QString &isbn, QByteArray &record, QString &failure)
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

private:
    bool connect(QString &failure)
    {
        if (connection_)
            return true;
        ZOOM_options options = ZOOM_options_create();
        ZOOM_options_set(options, "timeout", QByteArray::number(timeout_).constData());
        if (isSru(target_)) {
            ZOOM_options_set(options, "sru", "get");
            ZOOM_options_set(options, "sru_version", "1.2");
            ZOOM_options_set(options, "schema", "marcxml");
        }
        connection_ = ZOOM_connection_create(options);
        ZOOM_options_destroy(options);
        ZOOM_connection_connect(connection_, target_.toUtf8().constData(), 0);
        return !connectionFailed(failure);
    }

    // A failure of the connection itself ends this server's part in the run.
    bool connectionFailed(QString &failure)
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

    QByteArray query(const QString &isbn) const
    {
        QStringList forms{isbn};
        if (const QString ten = Isbn10(isbn); !ten.isEmpty())
            forms.append(ten);
        if (isSru(target_)) {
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

    Answer search(const QString &isbn, QByteArray &record, QString &failure)
    {
        if (!isSru(target_))
            ZOOM_connection_option_set(connection_, "preferredRecordSyntax", kRecordSyntaxes[syntax_]);
        ZOOM_query q = ZOOM_query_create();
        const QByteArray text = query(isbn);
        if (isSru(target_))
            ZOOM_query_cql(q, text.constData());
        else
            ZOOM_query_prefix(q, text.constData());
        ZOOM_resultset results = ZOOM_connection_search(connection_, q);
        ZOOM_query_destroy(q);
        const Answer answer = connectionFailed(failure) ? Answer::Failed : first(results, record, failure);
        ZOOM_resultset_destroy(results);
        return answer;
    }

    Answer first(ZOOM_resultset results, QByteArray &record, QString &failure)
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
        const char *bytes = ZOOM_record_get(found, isSru(target_) ? "xml" : "raw", &length);
        if (!bytes || length <= 0) {
            failure = Tr(Msg::FetchNoRecord);
            return Answer::Failed;
        }
        record = QByteArray(bytes, length);
        return Answer::Found;
    }

    QString target_;
    int timeout_;
    ZOOM_connection connection_ = nullptr;
    QString unreachable_;
    int syntax_ = 0;
    bool retryWithNextSyntax_ = false;
};

// The record's eight fields, or why the bytes are no record.
bool mapFetched(const QByteArray &bytes, BookValues &values, QString &failure)
{
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, {});
        MarcReadItem item;
        if (!source->Next(item)) {
            failure = Tr(Msg::FetchNoRecord);
            return false;
        }
        if (!item.failure.isEmpty()) {
            failure = item.failure;
            return false;
        }
        values = MapRecord(item.record, item.flavour);
        return true;
    } catch (const Exception &refused) {
        failure = refused.Message();
        return false;
    }
}

} // namespace

void CheckFetchTarget(const QString &target)
{
    static const QRegularExpression z3950(QStringLiteral("^(tcp:)?[^\\s/:]+:\\d{1,5}/\\S+$"));
    static const QRegularExpression sru(QStringLiteral("^https?://[^\\s/]+(/\\S*)?$"), QRegularExpression::CaseInsensitiveOption);
    if (!z3950.match(target).hasMatch() && !sru.match(target).hasMatch())
        throw EUsage(Tr(Msg::FetchBadTarget).arg(target));
}

FetchSummary FetchRecords(const QString &cataloguePath, const QStringList &isbns, const FetchOptions &options,
                          const std::function<void(const FetchReport &)> &report)
{
    for (const QString &target : options.servers)
        CheckFetchTarget(target);
    CatalogueWriter writer(cataloguePath);
    BookIntake intake(writer, options.intake);
    std::vector<std::unique_ptr<Server>> servers;
    for (const QString &target : options.servers)
        servers.push_back(std::make_unique<Server>(target, options.timeoutSeconds));

    FetchSummary summary;
    for (const QString &isbn : isbns) {
        FetchReport outcome;
        outcome.isbn = isbn;
        if (!options.intake.allowDuplicates && intake.Holds(isbn)) {
            outcome.outcome = FetchOutcome::InCatalogue;
            ++summary.inCatalogue;
            report(outcome);
            continue;
        }
        QStringList failures;
        bool found = false;
        for (const std::unique_ptr<Server> &server : servers) {
            QByteArray bytes;
            QString failure;
            const Server::Answer answer = server->Ask(isbn, bytes, failure);
            BookValues values;
            if (answer == Server::Answer::Found && !mapFetched(bytes, values, failure))
                failures.append(QStringLiteral("%1: %2").arg(server->Target(), failure));
            else if (answer == Server::Answer::Failed)
                failures.append(QStringLiteral("%1: %2").arg(server->Target(), failure));
            if (answer != Server::Answer::Found || !failure.isEmpty())
                continue;
            found = true;
            outcome.server = server->Target();
            QString refusal;
            QStringList notes;
            const BookIntake::Outcome added = intake.Add(values, notes, refusal);
            for (const QString &note : notes)
                summary.notes.push_back({isbn, note});
            outcome.outcome = added == BookIntake::Outcome::Added       ? FetchOutcome::Added
                              : added == BookIntake::Outcome::Duplicate ? FetchOutcome::InCatalogue
                                                                        : FetchOutcome::Refused;
            outcome.detail = added == BookIntake::Outcome::Refused ? refusal : values[3];
            break;
        }
        if (!found) {
            outcome.outcome = failures.isEmpty() ? FetchOutcome::NotFound : FetchOutcome::Failed;
            outcome.detail = failures.join(QStringLiteral("; "));
        }
        switch (outcome.outcome) {
        case FetchOutcome::Added:
            ++summary.added;
            break;
        case FetchOutcome::InCatalogue:
            ++summary.inCatalogue;
            break;
        case FetchOutcome::NotFound:
            ++summary.notFound;
            break;
        case FetchOutcome::Failed:
        case FetchOutcome::Refused:
            ++summary.failed;
            break;
        }
        report(outcome);
    }
    writer.Commit();
    return summary;
}
