// The scripts under scripts/ where they meet a developer's or a librarian's mistakes:
// scripts/test.sh over a build folder that scripts/run.sh configured without the tests, and
// scripts/install.sh and scripts/uninstall.sh with mistyped words, a folder holding no
// installed program and an exported CDPATH, each for a user with a temporary home.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// SOURCE_DIR and BIN_DIR come from the build as macros. The scripts are run from kSource, and kBin
// is what install.sh gets after --from.
const QString kSource = QStringLiteral(SOURCE_DIR);
const QString kBin = QStringLiteral(BIN_DIR);

// What a finished program left behind. A code of -1 means it did not exit normally; a shell
// script's own exit status lies between 0 and 255, so the two cannot be confused.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and returns its exit code and both outputs. The arguments go to the
// program as they are, with no shell to split or expand them, so a folder name with spaces, quotes
// or a dollar sign arrives whole.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // The wait also collects both outputs, so a script that prints a lot does not block on a full
    // pipe. It gives up after 240000 ms, four minutes, and returns false as well when the program
    // could not be started; either way the whole test program ends here.
    if (!process.waitForFinished(240000))
        qFatal("%s did not finish", qPrintable(program));
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into -1
    // and cannot pass for 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Writes a whole file, making its folders first and replacing what was there. A failure ends the
// test program, since a test over a half-made home would prove nothing. The file is closed on
// return, so a script written here is complete before anything runs it.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // This replaces the permissions rather than adding to them: the owner may read, write and run
    // the file, and others get nothing.
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A user's home without a systemd user session (systemctl answers as where there is none), with
// the program installed into ~/Tomariy with the daily backup, as scripts/install.sh does it.
class InstalledHome {
public:
    InstalledHome()
    {
        // A systemctl that fails whatever it is asked. Environment() puts fake-bin first in PATH,
        // so the scripts find this one before the system's.
        writeFile(home_.filePath(QStringLiteral("fake-bin/systemctl")), "#!/bin/sh\nexit 1\n", true);
    }
    QString Home() const { return home_.path(); }
    // Install() names no folder, so this path has to stay the same as the one install.sh chooses
    // by itself.
    QString ProgramFolder() const { return home_.filePath(QStringLiteral("Tomariy")); }
    QString MenuEntry() const
    {
        return home_.filePath(QStringLiteral(".local/share/applications/tomariy.desktop"));
    }
    QString BackupEntry() const
    {
        return home_.filePath(QStringLiteral(".config/autostart/tomariy-backup.desktop"));
    }
    // The developer's own environment, turned towards the temporary home. Each test that runs a
    // script for this user must pass it on, or the script would work on the real home.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Home());
        // If these two were set, they would take precedence over HOME and lead the scripts to the
        // developer's real menu and autostart folders. Without them the defaults apply,
        // .local/share and .config under HOME, which is where MenuEntry() and BackupEntry() look.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("PATH"), home_.filePath(QStringLiteral("fake-bin")) + u':' +
                                                       environment.value(QStringLiteral("PATH")));
        return environment;
    }
    // Starts the script directly by its full path, so the file must be executable and its first
    // line chooses the shell. The working directory stays that of the test program.
    Run Script(const QString &name, const QStringList &arguments) const
    {
        return run(kSource + QStringLiteral("/scripts/") + name, arguments, Environment());
    }
    void Install() const
    {
        const Run install = Script(QStringLiteral("install.sh"),
                                   {QStringLiteral("--from"), kBin, QStringLiteral("--daily-backup")});
        QVERIFY2(install.code == 0, qPrintable(install.out + install.err));
        QVERIFY(QFileInfo::exists(MenuEntry()));
    }
    // Everything install.sh put there is still there.
    bool Untouched() const
    {
        // Looks only at whether the files exist, not at what they hold. The autostart entry is
        // among them because this home has no systemd session, so the daily backup is expected
        // there and not as a timer.
        return QFileInfo::exists(ProgramFolder() + QStringLiteral("/tomariy")) &&
               QFileInfo::exists(ProgramFolder() + QStringLiteral("/tomariy-daily-backup")) &&
               QFileInfo::exists(MenuEntry()) && QFileInfo::exists(BackupEntry());
    }

private:
    // Deletes the home and all that was installed in it when the object goes, so each test, and
    // each data row, starts from an empty one.
    QTemporaryDir home_;
};

// A project root holding scripts/test.sh and a CMake project of its own; installing packages and
// starting servers are left out, the build and CTest are real.
class ProbeProject {
public:
    // Builds the project in a temporary folder around a copy of the real test.sh. With `withTest`
    // false the project still configures, but CTest has nothing to run.
    explicit ProbeProject(bool withTest)
    {
        const QString root = dir_.path();
        writeFile(root + QStringLiteral("/scripts/test.sh"),
                  readAll(kSource + QStringLiteral("/scripts/test.sh")), true);
        // These two files take the place of the real helpers: one succeeds without doing anything,
        // the other is only a comment and has no effect.
        writeFile(root + QStringLiteral("/scripts/install-deps.sh"), "#!/bin/sh\nexit 0\n", true);
        writeFile(root + QStringLiteral("/scripts/test-servers.sh"), "# no servers for this project\n");
        // LANGUAGES NONE spares the probe a compiler. include(CTest) brings in the BUILD_TESTING
        // option, which is on unless the cache says otherwise.
        QByteArray cmake = "cmake_minimum_required(VERSION 3.25)\n"
                           "project(Probe LANGUAGES NONE)\n"
                           "include(CTest)\n";
        // The test is registered only while BUILD_TESTING is on, so it appears only if test.sh
        // switches the option back on. Its command, cmake -E true, does nothing and succeeds.
        if (withTest)
            cmake += "if(BUILD_TESTING)\n"
                     "    add_test(NAME probe_runs COMMAND ${CMAKE_COMMAND} -E true)\n"
                     "endif()\n";
        writeFile(root + QStringLiteral("/CMakeLists.txt"), cmake);
    }
    QString Root() const { return dir_.path(); }

    // Configures build/ as scripts/install.sh does for scripts/run.sh: without the tests.
    void ConfigureWithoutTests() const
    {
        // The OFF is stored in the cache of build/, and a later cmake run that does not name the
        // option keeps it. That is the state test.sh has to cope with.
        const Run configured = run(QStringLiteral("cmake"),
                                   {QStringLiteral("-S"), Root(), QStringLiteral("-B"),
                                    Root() + QStringLiteral("/build"), QStringLiteral("-DBUILD_TESTING=OFF")},
                                   QProcessEnvironment::systemEnvironment());
        QVERIFY2(configured.code == 0, qPrintable(configured.err));
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

} // namespace

// A slot with a _data partner runs once for each of its rows. The slots make their own home or
// project, so rows and tests share no files and can run alone or in any order.
class ScriptsTest : public QObject {
    Q_OBJECT
private slots:
    void testScriptBuildsAndRunsTheTests_data();
    void testScriptBuildsAndRunsTheTests();
    void uninstallTouchesNothingUnasked_data();
    void uninstallTouchesNothingUnasked();
    void uninstallHelpSaysHow();
    void uninstallAfterTheProgramWasDeleted();
    void exportedCdpath_data();
    void exportedCdpath();
    void dailyBackupUnitHoldsAnyFolder_data();
    void dailyBackupUnitHoldsAnyFolder();
    void aUnitSystemdRefusesIsNotSetUp();
};

namespace {

// A user's home with a systemd user session as scripts/install.sh sees one: a stand-in for
// systemctl that answers as the session does, and a runtime folder for systemd-analyze, which is
// the real one unless `analyzeAnswer` puts a stand-in before it.
class SessionHome {
public:
    // Prepares a home where systemctl always succeeds. A non-empty `analyzeAnswer` is printed to
    // the error output by a systemd-analyze that then fails; it is placed between single quotes in
    // a shell script, so it must not contain one itself.
    explicit SessionHome(const QByteArray &analyzeAnswer = {})
    {
        writeFile(home_.filePath(QStringLiteral("fake-bin/systemctl")), "#!/bin/sh\nexit 0\n", true);
        if (!analyzeAnswer.isEmpty())
            writeFile(home_.filePath(QStringLiteral("fake-bin/systemd-analyze")),
                      "#!/bin/sh\necho '" + analyzeAnswer + "' >&2\nexit 1\n", true);
    }
    QString Home() const { return home_.path(); }
    // Ends with a slash, so callers append the unit's file name directly.
    QString Units() const { return home_.filePath(QStringLiteral(".config/systemd/user/")); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Home());
        // A runtime folder of its own keeps the tools away from the developer's running session.
        // QTemporaryDir makes it accessible to its owner only, as a runtime folder has to be.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.insert(QStringLiteral("PATH"), home_.filePath(QStringLiteral("fake-bin")) + u':' +
                                                       environment.value(QStringLiteral("PATH")));
        return environment;
    }
    Run Install(const QString &folder) const
    {
        return run(kSource + QStringLiteral("/scripts/install.sh"),
                   {QStringLiteral("--from"), kBin, QStringLiteral("--daily-backup"), folder}, Environment());
    }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

// A file that cannot be read gives an empty string, so a missing unit shows up as a failed
// comparison in the test.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void ScriptsTest::testScriptBuildsAndRunsTheTests_data()
{
    QTest::addColumn<bool>("withTest");
    QTest::addColumn<bool>("passes");
    QTest::newRow("the project's tests run") << true << true;
    QTest::newRow("no test at all fails") << false << false;
}

// Configures build/ with the tests off, then lets test.sh work on that same folder. With a test in
// the project it must be found and pass; without one, test.sh must fail instead of reporting
// success over nothing.
void ScriptsTest::testScriptBuildsAndRunsTheTests()
{
    QFETCH(bool, withTest);
    QFETCH(bool, passes);
    const ProbeProject project(withTest);
    project.ConfigureWithoutTests();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps a build server's CI variable from reaching test.sh, so the run is the same there as on
    // a developer's machine.
    environment.remove(QStringLiteral("CI"));

    const Run tested = run(project.Root() + QStringLiteral("/scripts/test.sh"), {}, environment);

    if (passes) {
        QVERIFY2(tested.code == 0, qPrintable(tested.out + tested.err));
        // The name shows that the probe's test ran, and the total of 1 that nothing else was
        // counted with it.
        QVERIFY2(tested.out.contains(QStringLiteral("probe_runs")) &&
                     tested.out.contains(QStringLiteral("100% tests passed, 0 tests failed out of 1")),
                 qPrintable(tested.out));
    } else {
        QVERIFY2(tested.code != 0, qPrintable(tested.out + tested.err));
        // The message may come on either output, so both are searched.
        QVERIFY2((tested.out + tested.err).contains(QStringLiteral("No tests were found")),
                 qPrintable(tested.out + tested.err));
    }
}

void ScriptsTest::uninstallTouchesNothingUnasked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("mistyped option") << QStringList{"--hlep"} << 2 << "unknown option --hlep";
    QTest::newRow("install's option")
        << QStringList{"--daily-backup"} << 2 << "unknown option --daily-backup";
    QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << "one program folder only";
    QTest::newRow("folder without the program")
        << QStringList{"elsewhere"} << 1 << "no installed program in elsewhere; nothing was removed";
}

// Nothing the user did not ask for goes: the menu entry, the daily backup and the program stay.
void ScriptsTest::uninstallTouchesNothingUnasked()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, says);
    const InstalledHome user;
    // A full installation comes first, so that a wrong removal has something to remove and
    // Untouched() can notice it.
    user.Install();

    const Run uninstall = user.Script(QStringLiteral("uninstall.sh"), arguments);

    QCOMPARE(uninstall.code, code);
    QVERIFY2(uninstall.err.contains(says), qPrintable(uninstall.err));
    QVERIFY(user.Untouched());
}

void ScriptsTest::uninstallHelpSaysHow()
{
    const InstalledHome user;
    user.Install();
    for (const QString &help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Run answer = user.Script(QStringLiteral("uninstall.sh"), {help});
        QCOMPARE(answer.code, 0);
        QVERIFY2(answer.out.contains(QStringLiteral("Usage: scripts/uninstall.sh [PROGRAM_FOLDER]")),
                 qPrintable(answer.out));
        QVERIFY(user.Untouched());
    }
    // Another folder: the answer names the folder the menu entry points at.
    const Run other = user.Script(QStringLiteral("uninstall.sh"), {user.Home()});
    // The home itself exists but holds no program directly, so this is refused with code 1, and
    // the message gives the full command with the right folder in quotes.
    QCOMPARE(other.code, 1);
    QVERIFY2(other.err.contains(QStringLiteral("scripts/uninstall.sh \"%1\"").arg(user.ProgramFolder())),
             qPrintable(other.err));
    QVERIFY(user.Untouched());
}

// The program deleted by hand from the folder the menu entry names: the rest still goes.
void ScriptsTest::uninstallAfterTheProgramWasDeleted()
{
    const InstalledHome user;
    user.Install();
    // Both programs have to go, so that the folder no longer looks like an installation and only
    // the menu entry still ties it to one.
    QVERIFY(QFile::remove(user.ProgramFolder() + QStringLiteral("/tomariy")));
    QVERIFY(QFile::remove(user.ProgramFolder() + QStringLiteral("/tomariy-catalogue")));

    // The slash at the end makes the argument differ in spelling from ProgramFolder(); the script
    // must still take it for the same folder.
    const Run uninstall = user.Script(QStringLiteral("uninstall.sh"), {user.ProgramFolder() + u'/'});

    QVERIFY2(uninstall.code == 0, qPrintable(uninstall.err));
    QVERIFY(!QFileInfo::exists(user.MenuEntry()));
    QVERIFY(!QFileInfo::exists(user.BackupEntry()));
    // db.mdb has to survive, so uninstalling may not simply delete the whole program folder.
    QVERIFY(QFileInfo::exists(user.ProgramFolder() + QStringLiteral("/db.mdb")));
}

void ScriptsTest::exportedCdpath_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("install.sh") << "install.sh";
    QTest::newRow("uninstall.sh") << "uninstall.sh";
}

// With CDPATH exported, "cd scripts/.." lands in a folder of CDPATH that has a scripts/ and
// prints its name; the scripts, run by a relative path, must find their own folder all the same.
void ScriptsTest::exportedCdpath()
{
    QFETCH(QString, script);
    const InstalledHome user;
    const bool installing = script == QLatin1String("install.sh");
    // Uninstalling needs something to remove, while installing must start from an empty home for
    // the checks at the end to mean anything.
    if (!installing)
        user.Install();
    QTemporaryDir elsewhere;
    // cd takes a folder from CDPATH only if the path it was given exists there, so without this
    // scripts/ the trap would not be set.
    QDir(elsewhere.path()).mkpath(QStringLiteral("scripts"));
    QProcessEnvironment environment = user.Environment();
    environment.insert(QStringLiteral("CDPATH"), elsewhere.path());
    QStringList arguments = {QStringLiteral("scripts/") + script};
    if (installing)
        arguments << QStringLiteral("--from") << kBin;
    arguments << user.ProgramFolder();

    // The relative script path together with kSource as the working directory is what makes CDPATH
    // matter; with a full path, as Script() uses, cd would not consult it.
    const Run done = run(QStringLiteral("sh"), arguments, environment, kSource);

    QVERIFY2(done.code == 0, qPrintable(done.out + done.err));
    // One check serves both rows: after install.sh the files must exist, after uninstall.sh they
    // must be gone.
    QCOMPARE(QFileInfo::exists(user.ProgramFolder() + QStringLiteral("/tomariy")), installing);
    QCOMPARE(QFileInfo::exists(user.MenuEntry()), installing);
}

// The expected lines follow systemd's rules: inside double quotes a quote and a backslash each get
// a backslash before them, a dollar sign is doubled to stay out of variable expansion, and a
// percent sign is doubled to stay out of specifiers. So the folder $HOME 100% becomes $$HOME
// 100%%, while an apostrophe needs nothing.
void ScriptsTest::dailyBackupUnitHoldsAnyFolder_data()
{
    QTest::addColumn<QString>("folder");    // under the home
    QTest::addColumn<QString>("execStart"); // HOME for the home
    QTest::newRow("an apostrophe") << "Книги библиотеки's"
                                   << "/bin/sh \"HOME/Книги библиотеки's/tomariy-daily-backup\"";
    QTest::newRow("a double quote") << "Мой \"каталог\""
                                    << "/bin/sh \"HOME/Мой \\\"каталог\\\"/tomariy-daily-backup\"";
    QTest::newRow("a backslash") << "a\\b"
                                 << "/bin/sh \"HOME/a\\\\b/tomariy-daily-backup\"";
    QTest::newRow("a dollar and a percent sign") << "$HOME 100%"
                                                 << "/bin/sh \"HOME/$$HOME 100%%/tomariy-daily-backup\"";
}

// The unit passes systemd's own check and names the script, whatever the folder is called.
void ScriptsTest::dailyBackupUnitHoldsAnyFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, execStart);
    // A missing tool fails the test instead of skipping it, so the check cannot quietly drop out
    // of a run.
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        QFAIL("systemd-analyze is missing: scripts/install-deps.sh --tests installs it (Debian's systemd)");
    const SessionHome user;
    const Run install = user.Install(user.Home() + u'/' + folder);
    QVERIFY2(install.code == 0, qPrintable(install.out + install.err));
    // The message to the user shows the folder as it was typed, without the escapes that the unit
    // needs.
    QVERIFY2(
        install.out.contains(QStringLiteral("Daily backup: systemd user timer tomariy-backup.timer, into ") +
                             user.Home() + u'/' + folder + QStringLiteral("/backups")),
        qPrintable(install.out));
    const QString service = user.Units() + QStringLiteral("tomariy-backup.service");
    // section() takes everything after the first ExecStart= to the end of the file, so that line
    // must be the unit's last. Only HOME followed by a slash is replaced by the real home; the
    // $$HOME in the last row is followed by a space and stays as it is.
    QCOMPARE(readText(service).section(QStringLiteral("ExecStart="), 1).trimmed(),
             QString(execStart).replace(QStringLiteral("HOME/"), user.Home() + u'/'));
    const Run verified = run(QStringLiteral("systemd-analyze"),
                             {QStringLiteral("verify"), QStringLiteral("--user"), QStringLiteral("--man=no"),
                              service, user.Units() + QStringLiteral("tomariy-backup.timer")},
                             user.Environment());
    // systemd-analyze can print a warning and still exit with 0, so its error output must be empty
    // too.
    QVERIFY2(verified.code == 0 && verified.err.isEmpty(), qPrintable(verified.err));
}

// A unit that systemd refuses is neither left behind nor switched on, and the install says why.
void ScriptsTest::aUnitSystemdRefusesIsNotSetUp()
{
    // systemctl still succeeds in this home, so the refusal comes from the unit's check alone.
    const SessionHome user("tomariy-backup.service:5: Executable name contains special characters");
    const Run install = user.Install(user.Home() + QStringLiteral("/Tomariy"));
    QCOMPARE(install.code, 1);
    QVERIFY2(
        install.err.contains(QStringLiteral("the daily backup is not set up: systemd refuses its unit")) &&
            install.err.contains(QStringLiteral("Executable name contains special characters")),
        qPrintable(install.err));
    // The line that announces the backup must not appear, and neither the service nor the timer
    // may remain on disk.
    QVERIFY(!install.out.contains(QStringLiteral("Daily backup:")));
    QVERIFY(!QFileInfo::exists(user.Units() + QStringLiteral("tomariy-backup.service")));
    QVERIFY(!QFileInfo::exists(user.Units() + QStringLiteral("tomariy-backup.timer")));
}

// No application object is made: run() waits for its process by blocking, so no event loop is
// needed.
QTEST_APPLESS_MAIN(ScriptsTest)
#include "tst_scripts.moc"
