#include "CatalogueConfig.h"

#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &file, int line, const QString &why)
{
    throw EDatabaseError(line > 0 ? QStringLiteral("%1, line %2: %3").arg(file, QString::number(line), why)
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
        if (!catalogueSection_ && !config_.service && !config_.labels && !config_.lending)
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
            else if (section_ == u"labels")
                config_.labels.emplace();
            else if (section_ == u"lending")
                config_.lending.emplace();
            else
                refuse(
                    path_, number,
                    QStringLiteral("unknown section [%1]; the sections are [catalogue], [service], [labels] "
                                   "and [lending]")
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
        else if (section_ == u"service")
            serviceKey(number, key, value);
        else
            labelsKey(number, key, value);
    }

    void labelsKey(int number, const QString &key, const QString &value)
    {
        LabelSettings &labels = *config_.labels;
        if (key == u"library") {
            once(number, key);
            labels.library = value;
        } else if (key == u"author-table") {
            once(number, key);
            if (value.isEmpty())
                refuse(path_, number, QStringLiteral("author-table has no value"));
            labels.authorTable = QDir::cleanPath(QFileInfo(path_).dir().absoluteFilePath(value));
        } else if (key == u"sheet") {
            const SheetReading reading = ReadSheetDescription(value);
            if (!reading.fault.isEmpty())
                refuse(path_, number, QStringLiteral("sheet: %1").arg(reading.fault));
            once(number, QStringLiteral("sheet ") + reading.sheet.name.toCaseFolded());
            labels.sheets.push_back(reading.sheet);
        } else if (key == u"calibration") {
            const auto [name, offset] = calibration(number, value);
            once(number, QStringLiteral("calibration ") + name.toCaseFolded());
            labels.calibrations[name] = offset;
        } else {
            refuse(
                path_, number,
                QStringLiteral("unknown key \"%1\" in section [labels]; the keys are library, author-table, "
                               "sheet and calibration")
                    .arg(key));
        }
    }

    // "Avery L7160; 1,5 -0,8": a sheet's name and its offset in millimetres, right and down.
    std::pair<QString, QPointF> calibration(int number, const QString &value)
    {
        const QString name = value.section(u';', 0, 0).simplified();
        const QStringList figures = value.section(u';', 1).simplified().split(u' ', Qt::SkipEmptyParts);
        bool right = false, down = false;
        const double x = figures.value(0).replace(u',', u'.').toDouble(&right);
        const double y = figures.value(1).replace(u',', u'.').toDouble(&down);
        if (name.isEmpty() || figures.size() != 2 || !right || !down || std::abs(x) > 20 || std::abs(y) > 20)
            refuse(path_, number,
                   QStringLiteral(
                       "calibration must be \"sheet name; right down\" in millimetres from -20 to 20, "
                       "not \"%1\"")
                       .arg(value));
        return {name, QPointF(x, y)};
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

QPointF LabelSettings::CalibrationOf(const QString &name) const
{
    for (const auto &[sheet, offset] : calibrations)
        if (sheet.simplified().toCaseFolded() == name.simplified().toCaseFolded())
            return offset;
    return {};
}

namespace {

QString millimetresText(double value)
{
    return QString::number(value, 'f', 2).replace(u'.', u',');
}

bool isCalibrationOf(const QString &line, const QString &sheetName)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq > 0 && line.left(eq).trimmed() == u"calibration" &&
           line.mid(eq + 1).section(u';', 0, 0).simplified().toCaseFolded() ==
               sheetName.simplified().toCaseFolded();
}

} // namespace

QByteArray WithLabelCalibration(const QString &configText, const QString &sheetName, QPointF offset)
{
    const QString entry =
        QStringLiteral("calibration = %1; %2 %3")
            .arg(sheetName.simplified(), millimetresText(offset.x()), millimetresText(offset.y()));
    QStringList lines = configText.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    qsizetype sectionEnd = -1; // where [labels] ends: after its last line that is not blank
    bool inLabels = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(u'[')) {
            inLabels = trimmed.mid(1, trimmed.size() - 2).trimmed() == u"labels";
            if (inLabels)
                sectionEnd = i + 1;
            continue;
        }
        if (!inLabels)
            continue;
        if (isCalibrationOf(trimmed, sheetName)) {
            lines[i] = entry;
            return (lines.join(u'\n') + u'\n').toUtf8();
        }
        if (!trimmed.isEmpty())
            sectionEnd = i + 1;
    }
    if (sectionEnd >= 0) {
        lines.insert(sectionEnd, entry);
    } else {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(QStringLiteral("[labels]"));
        lines.append(entry);
    }
    return (lines.join(u'\n') + u'\n').toUtf8();
}

namespace {

// The new text into `path` with its owner, group and mode: through a file beside it renamed over
// it when the new file can be given the old one's owner and group, else written in place, which
// keeps them whoever may write the file.
void replaceKeepingOwner(const QString &path, const QByteArray &text)
{
    struct stat old {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &old) != 0) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw Exception(QStringLiteral("Не удалось записать %1: %2.").arg(path, file.errorString()));
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && ::fchown(file.handle(), old.st_uid, old.st_gid) == 0 &&
        ::fchmod(file.handle(), old.st_mode & 07777) == 0) {
        if (file.write(text) != text.size() || !file.commit())
            throw Exception(QStringLiteral("Не удалось записать %1: %2.").arg(path, file.errorString()));
        return;
    }
    file.cancelWriting();
    QFile inPlace(path);
    if (!inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) || inPlace.write(text) != text.size() ||
        !inPlace.flush())
        throw Exception(QStringLiteral("Не удалось записать %1: %2.").arg(path, inPlace.errorString()));
}

} // namespace

void WriteLabelCalibration(const QString &directory, const QString &sheetName, QPointF offset)
{
    const QString path = QDir(directory).filePath(kCatalogueConfigFile);
    QString text;
    if (const QFileInfo info(path); info.exists() || info.isSymLink()) {
        // The file as it is must be one the program reads: a calibration is not written into a
        // file whose other settings are broken.
        ReadProgramConfig(directory);
        text = configText(path);
    }
    replaceKeepingOwner(QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path,
                        WithLabelCalibration(text, sheetName, offset));
}
