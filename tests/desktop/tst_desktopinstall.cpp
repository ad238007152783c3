// The program on the desktop: scripts/install.sh and scripts/uninstall.sh run for a user with a
// temporary home and an awkwardly named program folder, the files they write checked by the
// desktop's own validators, and the window class the real window reports under Xvfb compared
// with the menu entry's StartupWMClass.

#include "tests/support/MissingService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(SOURCE_DIR);
const QString kBin = QStringLiteral(BIN_DIR);
const QString kMetainfoName = QStringLiteral("io.github.tomariy.tomariy.metainfo.xml");

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    if (permissions)
        file.setPermissions(permissions);
}

// A value of the [Desktop Entry] group of a desktop file.
QString entryValue(const QString &path, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(readText(path)).captured(1);
}

bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// A user's home and a program folder whose name needs quoting in a desktop entry and a unit,
// with a stand-in for systemctl that answers as a user session does (or as none does) and
// writes down what it was asked.
class UserHome {
public:
    explicit UserHome(bool systemdSession)
    {
        QDir(home_.path()).mkpath(QStringLiteral("fake-bin"));
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "echo \"$*\" >>\"%1\"\n"
                                              "[ \"$2\" = show-environment ] && exit %2\n"
                                              "exit 0\n")
                                   .arg(SystemctlLog(), systemdSession ? "0" : "1");
        writeFile(home_.filePath(QStringLiteral("fake-bin/systemctl")), script.toUtf8(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Home() const { return home_.path(); }
    QString ProgramFolder() const
    {
        return home_.filePath(QStringLiteral("Мой \"каталог\" $HOME 100%/Tomariy"));
    }
    QString Data() const { return home_.filePath(QStringLiteral(".local/share")); }
    QString Config() const { return home_.filePath(QStringLiteral(".config")); }
    QString SystemctlLog() const { return home_.filePath(QStringLiteral("systemctl.log")); }
    QString Runtime() const { return runtime_.path(); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Home());
        // A user session's runtime folder, where systemd-analyze checks the units.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("PATH"), home_.filePath(QStringLiteral("fake-bin")) + u':' +
                                                       environment.value(QStringLiteral("PATH")));
        return environment;
    }
    Run Script(const QString &name, const QStringList &arguments) const
    {
        return run(kSource + QStringLiteral("/scripts/") + name, arguments, Environment());
    }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_; // mode 0700, as systemd wants it
};

} // namespace

class DesktopInstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installThenUninstall_data();
    void installThenUninstall();
    void checkedInMetadataValidates();
    void windowClassMatchesTheMenuEntry();
};

void DesktopInstallTest::initTestCase()
{
    for (const char *tool : {"desktop-file-validate", "appstreamcli"})
        if (!haveTool(QString::fromLatin1(tool)))
            QFAIL(qPrintable(
                QStringLiteral("%1 is missing: scripts/install-deps.sh --tests installs it").arg(tool)));
}

void DesktopInstallTest::installThenUninstall_data()
{
    QTest::addColumn<bool>("systemdSession");
    QTest::newRow("systemd user session") << true;
    QTest::newRow("no systemd user session") << false;
}

void DesktopInstallTest::installThenUninstall()
{
    QFETCH(bool, systemdSession);
    const UserHome user(systemdSession);
    const QString folder = user.ProgramFolder();
    const Run install = user.Script(QStringLiteral("install.sh"), {QStringLiteral("--from"), kBin,
                                                                   QStringLiteral("--daily-backup"), folder});
    QVERIFY2(install.code == 0, qPrintable(install.out + install.err));

    // The program folder.
    for (const char *name :
         {"tomariy", "tomariy-catalogue", "tomariy-catalogue-print", "tomariy-daily-backup"})
        QVERIFY2(QFileInfo(folder + u'/' + QLatin1String(name)).isExecutable(), name);
    for (const char *name : {"db.mdb", "help.rtf"})
        QCOMPARE(QFile(folder + u'/' + QLatin1String(name)).size(),
                 QFile(kBin + u'/' + QLatin1String(name)).size());

    // The companion tool on the PATH is a link to the program folder's copy.
    const QString toolLink = user.Home() + QStringLiteral("/.local/bin/tomariy-catalogue");
    QCOMPARE(QFileInfo(toolLink).symLinkTarget(), folder + QStringLiteral("/tomariy-catalogue"));
    QVERIFY2(install.out.contains(QStringLiteral("Companion tool: ") + toolLink), qPrintable(install.out));
    const Run help = run(toolLink, {QStringLiteral("--help")}, user.Environment());
    QVERIFY2(help.code == 0 && help.out.startsWith(QStringLiteral("Usage: tomariy-catalogue")),
             qPrintable(help.err));

    // The menu entry names the installed program and passes the validator.
    const QString entry = user.Data() + QStringLiteral("/applications/tomariy.desktop");
    QCOMPARE(run(QStringLiteral("desktop-file-validate"), {entry}).out, QString());
    QCOMPARE(run(QStringLiteral("desktop-file-validate"), {entry}).code, 0);
    QCOMPARE(entryValue(entry, QStringLiteral("TryExec")), folder + QStringLiteral("/tomariy"));
    QCOMPARE(entryValue(entry, QStringLiteral("Exec")),
             QStringLiteral("\"") + user.Home() +
                 QStringLiteral("/Мой \\\\\"каталог\\\\\" \\\\$HOME 100%%/Tomariy/tomariy\""));
    QCOMPARE(entryValue(entry, QStringLiteral("Categories")), QStringLiteral("Office;Database;"));
    QCOMPARE(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Томарий"));
    QVERIFY(!entryValue(entry, QStringLiteral("GenericName[ru]")).isEmpty());
    QVERIFY(!entryValue(entry, QStringLiteral("Comment[ru]")).isEmpty());

    // The icon at every size, each its own drawing.
    QSet<QByteArray> drawings;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = user.Data() + QStringLiteral("/icons/hicolor/%1x%1/apps/tomariy.png").arg(size);
        const QImage icon(path);
        QCOMPARE(icon.size(), QSize(size, size));
        const QImage scaledDown =
            QImage(user.Data() + QStringLiteral("/icons/hicolor/256x256/apps/tomariy.png"))
                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY2(size == 256 || icon.convertToFormat(QImage::Format_ARGB32) !=
                                    scaledDown.convertToFormat(QImage::Format_ARGB32),
                 qPrintable(path));
        drawings.insert(QByteArray(reinterpret_cast<const char *>(icon.constBits()), icon.sizeInBytes()));
    }
    QCOMPARE(drawings.size(), 6);

    const QString metainfo = user.Data() + QStringLiteral("/metainfo/") + kMetainfoName;
    const Run validated = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(validated.code == 0, qPrintable(validated.out + validated.err));

    // The daily backup: a timer under systemd, an autostart entry without it.
    const QString units = user.Config() + QStringLiteral("/systemd/user/");
    const QString autostart = user.Config() + QStringLiteral("/autostart/tomariy-backup.desktop");
    if (systemdSession) {
        QVERIFY(readText(units + QStringLiteral("tomariy-backup.timer"))
                    .contains(QStringLiteral("OnCalendar=daily")));
        QCOMPARE(readText(units + QStringLiteral("tomariy-backup.service"))
                     .section(QStringLiteral("ExecStart="), 1)
                     .trimmed(),
                 QStringLiteral("/bin/sh \"") + user.Home() +
                     QStringLiteral("/Мой \\\"каталог\\\" $$HOME 100%%/Tomariy/tomariy-daily-backup\""));
        QVERIFY(readText(user.SystemctlLog())
                    .contains(QStringLiteral("--user enable --now tomariy-backup.timer")));
        QVERIFY(!QFileInfo::exists(autostart));
    } else {
        const Run checked = run(QStringLiteral("desktop-file-validate"), {autostart});
        QVERIFY2(checked.code == 0 && checked.out.isEmpty(), qPrintable(checked.out));
        QVERIFY(entryValue(autostart, QStringLiteral("Exec"))
                    .endsWith(QStringLiteral("/Tomariy/tomariy-daily-backup\"")));
        QVERIFY(!QFileInfo::exists(units + QStringLiteral("tomariy-backup.timer")));
    }
    // Once a day: the second run of the day takes no second backup.
    const QString daily = folder + QStringLiteral("/tomariy-daily-backup");
    QCOMPARE(run(daily, {}, user.Environment()).code, 0);
    QCOMPARE(run(daily, {}, user.Environment()).code, 0);
    QCOMPARE(QDir(folder + QStringLiteral("/backups")).entryList(QDir::Files).size(), 1);

    // A second install leaves the librarian's catalogue as it is.
    writeFile(folder + QStringLiteral("/db.mdb"), "the librarian's own catalogue");
    writeFile(folder + QStringLiteral("/tomariy.conf"), "host=library\n");
    QCOMPARE(user.Script(QStringLiteral("install.sh"), {QStringLiteral("--from"), kBin, folder}).code, 0);
    QCOMPARE(readText(folder + QStringLiteral("/db.mdb")), QStringLiteral("the librarian's own catalogue"));

    const Run uninstall = user.Script(QStringLiteral("uninstall.sh"), {folder});
    QVERIFY2(uninstall.code == 0, qPrintable(uninstall.err));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"backups", "db.mdb", "help.rtf", "tomariy.conf"}));
    for (const char *kept : {"backups", "db.mdb", "help.rtf", "tomariy.conf"})
        QVERIFY2(uninstall.out.contains(QStringLiteral("  ") + QLatin1String(kept) + u'\n'),
                 qPrintable(uninstall.out));
    QCOMPARE(readText(folder + QStringLiteral("/db.mdb")), QStringLiteral("the librarian's own catalogue"));
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!QFileInfo::exists(metainfo));
    QVERIFY(!QFileInfo::exists(autostart));
    QVERIFY(!QFileInfo::exists(units + QStringLiteral("tomariy-backup.timer")));
    QVERIFY(!QFileInfo::exists(units + QStringLiteral("tomariy-backup.service")));
    QVERIFY(!QFileInfo::exists(user.Data() + QStringLiteral("/icons/hicolor/48x48/apps/tomariy.png")));
    if (systemdSession)
        QVERIFY(readText(user.SystemctlLog())
                    .contains(QStringLiteral("--user disable --now tomariy-backup.timer")));
    QVERIFY(!QFileInfo(toolLink).isSymLink());

    // A link to another program folder's tool is that install's, and an uninstall here keeps it.
    QCOMPARE(user.Script(QStringLiteral("install.sh"), {QStringLiteral("--from"), kBin, folder}).code, 0);
    QVERIFY(QFile::remove(toolLink));
    QVERIFY(QFile::link(user.Home() + QStringLiteral("/Other/tomariy-catalogue"), toolLink));
    QCOMPARE(user.Script(QStringLiteral("uninstall.sh"), {folder}).code, 0);
    QCOMPARE(QFileInfo(toolLink).symLinkTarget(), user.Home() + QStringLiteral("/Other/tomariy-catalogue"));
}

void DesktopInstallTest::checkedInMetadataValidates()
{
    const Run validated = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               kSource + QStringLiteral("/resources/desktop/") + kMetainfoName});
    QVERIFY2(validated.code == 0, qPrintable(validated.out + validated.err));
    const QString metainfo = readText(kSource + QStringLiteral("/resources/desktop/") + kMetainfoName);
    QVERIFY(metainfo.contains(QStringLiteral("<summary xml:lang=\"ru\">")));
    QVERIFY(metainfo.contains(QStringLiteral("<p xml:lang=\"ru\">")));
    QVERIFY(
        metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">tomariy.desktop</launchable>")));
}

// The dock groups the window under the menu entry only when the class that the window reports
// is the entry's StartupWMClass.
void DesktopInstallTest::windowClassMatchesTheMenuEntry()
{
    if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xprop")) ||
        !haveTool(QStringLiteral("xwininfo")))
        SKIP_WITHOUT_SERVICE("Xvfb, xprop or xwininfo is missing (xvfb, x11-utils): scripts/install-deps.sh "
                             "--tests installs them");
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24")});
    QVERIFY(QTest::qWaitFor(
        [&] { return server.canReadLine() || (server.waitForReadyRead(100) && server.canReadLine()); },
        30000));
    const QString display = u':' + QString::fromLatin1(server.readLine()).trimmed();

    QTemporaryDir programFolder;
    QVERIFY(
        QFile::copy(kBin + QStringLiteral("/tomariy"), programFolder.filePath(QStringLiteral("tomariy"))));
    QVERIFY(QFile::copy(kBin + QStringLiteral("/db.mdb"), programFolder.filePath(QStringLiteral("db.mdb"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(programFolder.filePath(QStringLiteral("tomariy")), {});

    // The main window is the one whose title names the catalogue.
    QString windowClass;
    const bool shown = QTest::qWaitFor(
        [&] {
            const Run windows = run(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-root"), QStringLiteral("-children")}, environment);
            for (const QString &line : windows.out.split(u'\n')) {
                if (!line.contains(QStringLiteral("Томарий")))
                    continue;
                const QString id = line.trimmed().section(u' ', 0, 0);
                windowClass = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")}, environment)
                                  .out.trimmed();
                return true;
            }
            return false;
        },
        30000);
    program.kill();
    program.waitForFinished();
    server.kill();
    server.waitForFinished();
    QVERIFY2(shown, "the main window did not appear");
    const QString startupClass = entryValue(kSource + QStringLiteral("/resources/desktop/tomariy.desktop.in"),
                                            QStringLiteral("StartupWMClass"));
    QVERIFY(!startupClass.isEmpty());
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch reported =
        QRegularExpression(QStringLiteral("= \"([^\"]*)\", \"([^\"]*)\"$")).match(windowClass);
    QVERIFY2(reported.hasMatch(), qPrintable(windowClass));
    QCOMPARE(reported.captured(2), startupClass);
}

QTEST_GUILESS_MAIN(DesktopInstallTest)
#include "tst_desktopinstall.moc"
