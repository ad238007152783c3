// Turns the target of a shell "open" request into a URL and hands it to the desktop.

#include "ShellExecute.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A scheme is a letter followed by letters, digits, "+", "-" or ".", then a colon; a slash before
// the first colon makes the text a path instead ("notes/a:b.txt").
bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    return scheme.match(text).hasMatch();
}

QUrl urlFor(const QString &file, const QString &directory)
{
    if (hasScheme(file))
        return QUrl(file, QUrl::StrictMode);
    const QDir base = directory.isEmpty() ? QDir::current() : QDir(directory);
    const QString path = QDir::cleanPath(base.absoluteFilePath(file));
    if (!QFileInfo::exists(path))
        return QUrl();
    // fromLocalFile, not fromUserInput: a "#" or "?" in a file name is part of the name.
    return QUrl::fromLocalFile(path);
}

} // namespace

bool ShellExecute(QWidget *owner, const QString &verb, const QString &file, const QString &params,
                  const QString &directory, int showCommand)
{
    Q_UNUSED(owner);
    Q_UNUSED(showCommand);
    const bool opening = verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0;
    if (!opening || !params.isEmpty() || file.isEmpty())
        return false;
    const QUrl url = urlFor(file, directory);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
