#include "CatalogueConfig.h"

#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace {

[[noreturn]] void refuse(const QString &file, int line, const QString &why)
{
    throw EDatabaseError(line > 0 ? QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(why)
                                  : QStringLiteral("%1: %2").arg(file, why));
}

// The whole text of the file, or why it cannot be a settings file.
QString configText(const QString &path)
{
    QFile file(path);
    // A name that is there but no regular file (a link to a share that is not mounted, a pipe,
    // a folder) is refused: falling back to db.mdb would put records into the wrong catalogue.
    const QFileInfo info(path);
    if (!info.exists())
        refuse(path, 0,
               QStringLiteral("is not a regular file: it is a link to %1, which does not exist")
                   .arg(info.symLinkTarget()));
    if (!info.isFile())
        refuse(path, 0, QStringLiteral("is not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.read(64 * 1024 + 1);
    if (bytes.size() > 64 * 1024)
        refuse(path, 0, QStringLiteral("is too large for a settings file"));
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) // a byte-order mark, as some editors write
        text.remove(0, 1);
    if (text.contains(QChar::ReplacementCharacter))
        refuse(path, 0, QStringLiteral("is not UTF-8 text"));
    return text;
}

// Reads the file's lines into a ProgramConfig, one section at a time.
class ConfigParser {
public:
    explicit ConfigParser(const QString &path) : path_(path) {}

    ProgramConfig Parse(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            line(i + 1, lines[i].trimmed());
        if (catalogueSection_ && config_.server.isEmpty())
            refuse(path_, 0, QStringLiteral("no key server in section [catalogue]"));
        if (!catalogueSection_ && !config_.service && !config_.lending)
            refuse(path_, 0, QStringLiteral("no key server in section [catalogue]"));
        return config_;
    }

private:
    void line(int number, const QString &line)
    {
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            return;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                refuse(path_, number, QStringLiteral("a section name must end with ]"));
            section_ = line.mid(1, line.size() - 2).trimmed();
            if (section_ == u"catalogue")
                catalogueSection_ = true;
            else if (section_ == u"service")
                config_.service.emplace();
            else if (section_ == u"lending")
                config_.lending.emplace();
            else
                refuse(path_, number,
                       QStringLiteral(
                           "unknown section [%1]; the sections are [catalogue], [service] and [lending]")
                           .arg(section_));
            return;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            refuse(path_, number, QStringLiteral("expected key = value"));
        if (section_.isEmpty())
            refuse(path_, number, QStringLiteral("a key before the section [catalogue]"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (section_ == u"catalogue")
            catalogueKey(number, key, value);
        else if (section_ == u"lending")
            lendingKey(number, key, value);
        else
            serviceKey(number, key, value);
    }

    void catalogueKey(int number, const QString &key, const QString &value)
    {
        if (key != u"server")
            refuse(
                path_, number,
                QStringLiteral("unknown key \"%1\" in section [catalogue]; the only key is server").arg(key));
        once(number, key);
        if (value.isEmpty())
            refuse(path_, number, QStringLiteral("server has no value"));
        if (const QString fault = PgConnection::ConnectionStringFault(value); !fault.isEmpty())
            refuse(path_, number, fault);
        config_.server = value;
    }

    void serviceKey(int number, const QString &key, const QString &value)
    {
        ServiceSettings &service = *config_.service;
        if (key == u"fetch") {
            if (const QString fault = FetchTargetFault(value); !fault.isEmpty())
                refuse(path_, number, fault);
            service.fetch.append(value);
        } else if (key == u"fetch-timeout") {
            once(number, key);
            bool whole = false;
            const int seconds = value.toInt(&whole);
            if (!whole || seconds < 1 || seconds > 600)
                refuse(path_, number,
                       QStringLiteral(
                           "fetch-timeout must be a whole number of seconds from 1 to 600, not \"%1\"")
                           .arg(value));
            service.fetchTimeout = seconds;
        } else if (key == u"backup-folder") {
            once(number, key);
            if (value.isEmpty())
                refuse(path_, number, QStringLiteral("backup-folder has no value"));
            service.backupFolder = value;
        } else {
            refuse(path_, number,
                   QStringLiteral("unknown key \"%1\" in section [service]; the keys are fetch, "
                                  "fetch-timeout and backup-folder")
                       .arg(key));
        }
    }

    void lendingKey(int number, const QString &key, const QString &value)
    {
        LendingSettings &lending = *config_.lending;
        once(number, key);
        if (key == u"term") {
            lending.termDays = wholeNumber(number, key, value, 1, 365, QStringLiteral("days"));
        } else if (key == u"limit") {
            lending.limit = wholeNumber(number, key, value, 1, 100, QStringLiteral("books"));
        } else if (key == u"last-class") {
            lending.lastClass = wholeNumber(number, key, value, 1, 12, QStringLiteral("(a class)"));
        } else if (key == u"textbooks-until") {
            // Checked against a year without 29 February, since the day must come every year.
            const QDate date = QDate::fromString(value + QStringLiteral(".2001"), QStringLiteral("d.M.yyyy"));
            if (!date.isValid())
                refuse(path_, number,
                       QStringLiteral("textbooks-until must be a day and month as DD.MM (31.05 for 31 May), "
                                      "not \"%1\"")
                           .arg(value));
            lending.textbooksDueDay = date.day();
            lending.textbooksDueMonth = date.month();
        } else {
            refuse(path_, number,
                   QStringLiteral("unknown key \"%1\" in section [lending]; the keys are term, "
                                  "textbooks-until, limit and last-class")
                       .arg(key));
        }
    }

    int wholeNumber(int number, const QString &key, const QString &value, int low, int high,
                    const QString &unit)
    {
        bool whole = false;
        const int n = value.toInt(&whole);
        if (!whole || n < low || n > high)
            refuse(path_, number,
                   QStringLiteral("%1 must be a whole number from %2 to %3 %4, not \"%5\"")
                       .arg(key)
                       .arg(low)
                       .arg(high)
                       .arg(unit, value));
        return n;
    }

    // Refuses a key given a second time in its section.
    void once(int number, const QString &key)
    {
        const QString name = section_ + u'/' + key;
        if (const auto first = firstLines_.find(name); first != firstLines_.end())
            refuse(path_, number,
                   QStringLiteral("%1 is given twice (first on line %2)").arg(key).arg(first->second));
        firstLines_[name] = number;
    }

    QString path_;
    QString section_;
    bool catalogueSection_ = false;
    std::map<QString, int> firstLines_;
    ProgramConfig config_;
};

} // namespace

ProgramConfig ReadProgramConfig(const QString &directory)
{
    const QString path = QDir(directory).filePath(kCatalogueConfigFile);
    // No file, no settings; a link to nothing is there all the same, and configText refuses it.
    if (const QFileInfo info(path); !info.exists() && !info.isSymLink())
        return {};
    return ConfigParser(path).Parse(configText(path));
}

QString ReadCatalogueServer(const QString &directory)
{
    return ReadProgramConfig(directory).server;
}

QString FetchTargetFault(const QString &target)
{
    // The forms the tool's --server takes: a Z39.50 target "host:port/database" (YAZ's "tcp:"
    // prefix allowed) or an SRU base URL.
    static const QRegularExpression z3950(QStringLiteral("^(tcp:)?[^\\s/:]+:\\d{1,5}/\\S+$"));
    static const QRegularExpression sru(QStringLiteral("^https?://[^\\s/]+(/\\S*)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (z3950.match(target).hasMatch() || sru.match(target).hasMatch())
        return {};
    return QStringLiteral("\"%1\" is no server to fetch from: give host:port/database (Z39.50) or an "
                          "http:// or https:// address (SRU)")
        .arg(target);
}

QString ServiceSectionText(const ServiceSettings &settings)
{
    QString text = QStringLiteral("[service]\n");
    for (const QString &target : settings.fetch)
        text += QStringLiteral("fetch = %1\n").arg(target);
    if (settings.fetchTimeout != kDefaultFetchTimeout)
        text += QStringLiteral("fetch-timeout = %1\n").arg(settings.fetchTimeout);
    if (!settings.backupFolder.isEmpty())
        text += QStringLiteral("backup-folder = %1\n").arg(settings.backupFolder);
    return text;
}

QByteArray WithServiceSection(const QString &configText, const ServiceSettings &settings)
{
    QStringList kept;
    bool inService = false;
    for (const QString &line : configText.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            inService = trimmed.mid(1, trimmed.size() - 2).trimmed() == u"service";
        if (!inService)
            kept.append(line);
    }
    while (!kept.isEmpty() && kept.back().trimmed().isEmpty())
        kept.removeLast();
    QString text = kept.join(u'\n');
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    return (text + ServiceSectionText(settings)).toUtf8();
}

QByteArray CatalogueConfigText(const QString &server)
{
    return QStringLiteral(
               "# The catalogue of this program lies on a PostgreSQL server. Passwords belong in\n"
               "# ~/.pgpass or pg_service.conf, never here. Remove this file to use db.mdb again.\n"
               "[catalogue]\n"
               "server = %1\n")
        .arg(server)
        .toUtf8();
}
