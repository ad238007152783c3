// service PROGRAM_DIR [--fetch TARGET]... [--timeout SECONDS]: writes or updates the [service]
// section of the program's tomariy.conf, which shows the program's Сервис menu, after asking
// each server one search. The rest of the file stays as it was.

#include "Commands.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/Messages.h"
#include "catalogue/backup/CatalogueBackup.h"
#include "catalogue/marc/IsbnLookup.h"
#include "catalogue/marc/MarcFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Any valid ISBN does: a server that answers "not found" answers.
const QString kProbeIsbn = QStringLiteral("9785170545377");

int timeoutOf(const CommandLine &line, int kept)
{
    if (line.timeout.isEmpty())
        return kept;
    bool whole = false;
    const int seconds = line.timeout.toInt(&whole);
    if (!whole || seconds < 1 || seconds > 600)
        throw EUsage(Tr(Msg::FetchBadTimeout).arg(line.timeout));
    return seconds;
}

// Whether the server answered a search; `why` says what went wrong when it did not.
bool answers(const QString &target, int timeoutSeconds, QString &why)
{
    const IsbnLookup lookup = LookUpIsbn(kProbeIsbn, {target}, timeoutSeconds);
    if (lookup.outcome == IsbnLookup::Outcome::Found || lookup.outcome == IsbnLookup::Outcome::NotFound)
        return true;
    why = FailuresText(lookup.failures, QStringLiteral("; "));
    return false;
}

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Tr(Msg::CannotRead).arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

int RunService(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--fetch", "--timeout"});
    const QString &directory = line.arguments[0];
    if (!QFileInfo(directory).isDir())
        throw Exception(Tr(Msg::NotADirectory).arg(directory));
    // The file as it is must be one the program reads; its faults are told as the program tells them.
    const ProgramConfig config = ReadProgramConfig(directory);
    ServiceSettings settings = config.service.value_or(ServiceSettings{});
    if (!line.fetchTargets.isEmpty())
        settings.fetch = line.fetchTargets;
    settings.fetchTimeout = timeoutOf(line, settings.fetchTimeout);
    for (const QString &target : line.fetchTargets)
        if (!FetchTargetFault(target).isEmpty())
            throw EUsage(Tr(Msg::ServiceBadTarget).arg(target));

    int answered = 0;
    for (const QString &target : settings.fetch) {
        QString why;
        if (answers(target, settings.fetchTimeout, why)) {
            ++answered;
            console.out << Tr(Msg::ServiceAnswers).arg(target) << Qt::endl;
        } else {
            console.out << Tr(Msg::ServiceNoAnswer).arg(target, why) << Qt::endl;
        }
    }

    // Written whole or not at all, so a program starting meanwhile never reads half a file; the
    // new file keeps the owner, group and mode of the one it replaces, so that the program's
    // user (often another than the administrator running this) can still read it.
    const QString path = QDir(directory).filePath(kCatalogueConfigFile);
    QSaveFile file(path);
    const QByteArray text = WithServiceSection(fileText(path), settings);
    struct stat replaced {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &replaced) == 0;
    QStringList warnings;
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        throw Exception(Tr(Msg::CannotWrite).arg(path, file.errorString()));
    if (replacing)
        KeepOwnerAndMode(file.handle(), replaced, path, warnings);
    if (!file.commit())
        throw Exception(Tr(Msg::CannotWrite).arg(path, file.errorString()));
    for (const QString &warning : warnings)
        console.err << ForeignTextInLanguage(warning) << Qt::endl;
    console.out << Tr(Msg::ServiceWritten)
                       .arg(path, QString::number(answered), QString::number(settings.fetch.size()))
                << Qt::endl;
    return 0;
}
