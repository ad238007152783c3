// CreateNewFile and NewDocument over a temporary folder: the mode of each kind of document, the
// refusal of a name that a file or a link (dangling or not) already takes, with nothing written
// through it, and a document not finished removed again.

#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QString refusalOf(const std::function<void()> &create)
{
    try {
        create();
    } catch (const Exception &refused) {
        return refused.Message();
    }
    return {};
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class NewFileTest : public QObject {
    Q_OBJECT
private slots:
    void modeFollowsTheKindOfDocument_data();
    void modeFollowsTheKindOfDocument();
    void takenNameIsRefused_data();
    void takenNameIsRefused();
    void unfinishedDocumentIsRemoved();
};

void NewFileTest::modeFollowsTheKindOfDocument_data()
{
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << int(FileAccess::OwnerOnly) << 0600;
    QTest::newRow("shared, umask 022") << int(FileAccess::Shared) << 0644;
}

void NewFileTest::modeFollowsTheKindOfDocument()
{
    QFETCH(int, access);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("документ.pdf"));
    const mode_t previous = ::umask(022);
    {
        NewDocument document(path, FileAccess(access));
        document.Device().write("%PDF");
        document.Finish();
    }
    ::umask(previous);
    QCOMPARE(int(modeOf(path)), mode);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF"));
}

void NewFileTest::takenNameIsRefused_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a file") << "file"
                            << "Файл %1 уже есть; он не перезаписан: укажите новое имя файла.";
    QTest::newRow("a link to a file")
        << "link"
        << "%1 — символическая ссылка; документ через ссылку не записывается: укажите другое имя файла.";
    QTest::newRow("a dangling link")
        << "dangling"
        << "%1 — символическая ссылка; документ через ссылку не записывается: укажите другое имя файла.";
}

void NewFileTest::takenNameIsRefused()
{
    QFETCH(QString, taken);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("чужой файл"));
    const QString path = dir.filePath(QStringLiteral("cards.pdf"));
    if (taken != QLatin1String("dangling")) {
        QFile file(taken == QLatin1String("file") ? path : target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    if (taken != QLatin1String("file"))
        QVERIFY(QFile::link(target, path));

    QCOMPARE(refusalOf([&] { CreateNewFile(path, FileAccess::Shared); }), refusal.arg(path));
    QCOMPARE(refusalOf([&] { NewDocument(path, FileAccess::OwnerOnly); }), refusal.arg(path));
    // Nothing was written through the name, and the name is left as it was.
    if (taken == QLatin1String("dangling"))
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(QFileInfo(taken == QLatin1String("file") ? path : target).size(), 4);
    QCOMPARE(QFileInfo(path).isSymLink(), taken != QLatin1String("file"));
}

void NewFileTest::unfinishedDocumentIsRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.odt"));
    {
        NewDocument document(path, FileAccess::Shared);
        document.Device().write("half");
    }
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_APPLESS_MAIN(NewFileTest)
#include "tst_newfile.moc"
