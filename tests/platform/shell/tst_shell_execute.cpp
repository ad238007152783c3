// The shell "open" call: links and local files reach the desktop as URLs, unchanged, and
// requests it cannot honour are refused without reaching the desktop at all.

#include "platform/shell/ShellExecute.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

// Stands in for the desktop's programs: takes every URL handed over for a scheme.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TestShellExecute : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mailLinkReachesMailProgramUnchanged_data();
    void mailLinkReachesMailProgramUnchanged();
    void localFileIsOpenedByItsPath_data();
    void localFileIsOpenedByItsPath();
    void requestsThatCannotBeHonouredAreRefused_data();
    void requestsThatCannotBeHonouredAreRefused();
    void resultTellsWhetherDesktopAccepted();

private:
    QTemporaryDir folder_;
    UrlRecorder recorder_;
};

void TestShellExecute::init()
{
    QVERIFY(folder_.isValid());
    recorder_.opened.clear();
    for (const char *scheme : {"mailto", "file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder_, "open");
}

void TestShellExecute::cleanup()
{
    for (const char *scheme : {"mailto", "file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestShellExecute::mailLinkReachesMailProgramUnchanged_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<int>("showCommand");

    QTest::newRow("about box: owner, hidden") << "mailto:info@tomariy.example" << true << int(SW_HIDE);
    QTest::newRow("main window: shown normally")
        << "mailto:info@tomariy.example" << true << int(SW_SHOWNORMAL);
    QTest::newRow("no owner") << "mailto:a.b+c@example.org" << false << int(SW_SHOWNORMAL);
    QTest::newRow("with fields") << "mailto:x@example.org?subject=%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0" << false
                                 << int(SW_SHOWNORMAL);
}

void TestShellExecute::mailLinkReachesMailProgramUnchanged()
{
    QFETCH(QString, link);
    QFETCH(bool, withOwner);
    QFETCH(int, showCommand);
    QWidget owner;

    const bool accepted = ShellExecute(withOwner ? &owner : nullptr, QStringLiteral("open"), link, QString(),
                                       QString(), showCommand);

    QVERIFY(accepted);
    QCOMPARE(recorder_.opened.size(), 1);
    QCOMPARE(recorder_.opened[0].scheme(), u"mailto");
    QCOMPARE(recorder_.opened[0].toString(QUrl::FullyEncoded), link);
}

void TestShellExecute::localFileIsOpenedByItsPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");

    QTest::newRow("plain") << "book.xlsx" << false;
    QTest::newRow("hash in the name") << "report #1.xlsx" << false;
    QTest::newRow("question mark and percent") << "a?b%20c.xlsx" << false;
    QTest::newRow("Cyrillic and spaces") << "Экспорт 2024-05-01 101500.xlsx" << false;
    QTest::newRow("colon after a folder") << "notes/a:b.txt" << true;
    QTest::newRow("relative to the folder given") << "Книга #2.xlsx" << true;
}

void TestShellExecute::localFileIsOpenedByItsPath()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    const QString path = folder_.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const QString given = relative ? name : path;
    const QString directory = relative ? folder_.path() : QString();
    QVERIFY(ShellExecute(nullptr, QStringLiteral("open"), given, QString(), directory, SW_SHOWNORMAL));

    QCOMPARE(recorder_.opened.size(), 1);
    QCOMPARE(recorder_.opened[0].scheme(), u"file");
    QCOMPARE(recorder_.opened[0].toLocalFile(), path);
}

void TestShellExecute::requestsThatCannotBeHonouredAreRefused_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("params");

    QTest::newRow("print verb") << "print"
                                << "mailto:info@tomariy.example"
                                << "";
    QTest::newRow("elevated run") << "runas"
                                  << "https://example.org/"
                                  << "";
    QTest::newRow("command-line parameters") << "open"
                                             << "https://example.org/"
                                             << "--new-window";
    QTest::newRow("nothing to open") << "open"
                                     << ""
                                     << "";
    QTest::newRow("missing file") << "open"
                                  << "/nonexistent/книга.xlsx"
                                  << "";
    QTest::newRow("space in a link") << "open"
                                     << "mailto:info@tomariy example"
                                     << "";
    QTest::newRow("link with a bad escape") << "open"
                                            << "https://example.org/%zz"
                                            << "";
}

void TestShellExecute::requestsThatCannotBeHonouredAreRefused()
{
    QFETCH(QString, verb);
    QFETCH(QString, file);
    QFETCH(QString, params);

    QVERIFY(!ShellExecute(nullptr, verb, file, params, QString(), SW_SHOWNORMAL));
    QVERIFY(recorder_.opened.isEmpty());
}

void TestShellExecute::resultTellsWhetherDesktopAccepted()
{
    // With no handler, the offscreen desktop opens nothing, as a desktop without a mail program.
    if (QGuiApplication::platformName() != u"offscreen")
        QSKIP("needs the offscreen platform, whose desktop services open nothing");
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QVERIFY(!ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("mailto:info@tomariy.example"),
                          QString(), QString(), SW_HIDE));
    QVERIFY(ShellExecute(nullptr, QString(), QStringLiteral("https://example.org/каталог"), QString(),
                         QString(), SW_SHOWNORMAL));
    QCOMPARE(recorder_.opened.size(), 1);
}

QTEST_MAIN(TestShellExecute)
#include "tst_shell_execute.moc"
