// Writing a finished workbook to a new file, opening it, and telling the user what went wrong.

#include "WorkbookPublisher.h"

#include "TimestampedFile.h"
#include "XlsxWorkbookWriter.h"
#include "platform/application/MessageBoxes.h"
#include "platform/shell/DesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The user's documents folder, made if it is missing, or the home folder when there is none:
// a workbook saved from the spreadsheet program stays where the user keeps documents, not in
// a temporary folder that the next restart empties.
QString targetFolder(const ExcelServerOptions &options)
{
    if (!options.folder.isEmpty())
        return options.folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

// Boxes wait for the event loop: the release that publishes the workbook runs at the end of a
// command, and the box must come after that command has ended and taken its busy cursor away.
void tell(const ExcelServerOptions &options, const QString &text, unsigned icon)
{
    const MessageBoxRequest request{text, options.messageCaption, MB_OK | icon, nullptr};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [request] { ShowMessageBox(request); }, Qt::QueuedConnection);
}

// Writes the workbook to a new file; returns its path, or an empty text after telling the user.
QString writeToNewFile(const CellStore &cells, const ExcelServerOptions &options)
{
    const TimestampedFile file = CreateTimestampedFile(targetFolder(options), options.fileBaseName,
                                                       QStringLiteral(".xlsx"), QDateTime::currentDateTime());
    QString error = file.error;
    if (error.isEmpty()) {
        error = WriteXlsxWorkbook(file.path, options.texts.sheetName, cells);
        if (!error.isEmpty())
            QFile::remove(file.path);
    }
    if (error.isEmpty())
        return file.path;
    tell(options, options.texts.cannotSave.arg(QDir::toNativeSeparators(file.path), error), MB_ICONERROR);
    return QString();
}

} // namespace

void PublishWorkbook(const CellStore &cells, const ExcelServerOptions &options) noexcept
{
    try {
        const QString path = writeToNewFile(cells, options);
        if (path.isEmpty())
            return;
        OpenWithDesktop(path, options.opener, [options, path] {
            tell(options, options.texts.cannotOpen.arg(QDir::toNativeSeparators(path)), MB_ICONINFORMATION);
        });
    } catch (...) {
        // Nothing may escape a release; a box that could not be shown has nobody left to tell.
    }
}
