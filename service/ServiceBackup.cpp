#include "ServiceBackup.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/backup/ProgramBackup.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>

void TakeServiceBackup(TADOTable &table, const ServiceSettings &settings, const QString &programDirectory,
                       QWidget *parent)
{
    if (!table.Connection)
        throw EDatabaseError(QStringLiteral("Каталог не открыт."));
    const TADOConnection &connection = *table.Connection;
    const QString folder = ServiceBackupFolder(settings, programDirectory);

    QProgressDialog window(QStringLiteral("Резервная копия каталога…"), QString(), 0, 0, parent);
    window.setObjectName(QStringLiteral("BackupProgress"));
    window.setWindowTitle(QStringLiteral("Резервная копия"));
    window.setWindowModality(Qt::WindowModal);
    window.setMinimumDuration(300);
    window.setValue(0);

    // The copy runs on a thread of its own so the window keeps drawing; its progress comes back
    // to this thread queued.
    BackupResult result;
    std::exception_ptr failure;
    const Progress progress = [&window](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            &window,
            [&window, done, total] {
                window.setMaximum(1000);
                window.setValue(total > 0 ? int(done * 1000 / total) : 0);
            },
            Qt::QueuedConnection);
    };
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        try {
            result = BackUpServiceCatalogue(connection, folder, kDefaultBackupsKept, progress);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    window.hide();
    if (failure)
        std::rethrow_exception(failure);
    Application->MessageBox(
        QStringLiteral("Резервная копия каталога сохранена в файле\n%1").arg(result.backup),
        QStringLiteral("Резервная копия"), MB_OK | MB_ICONINFORMATION);
}
