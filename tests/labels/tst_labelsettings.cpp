// The [labels] section of tomariy.conf: read strictly with the file and line of a fault, and the
// calibration offsets written back with the file's other lines, its mode and group kept.
#include "catalogue/CatalogueConfig.h"
#include "platform/failure/Exception.h"

#include <QTemporaryDir>
#include <QtTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test, or each row of one, puts a configuration into a temporary folder of its own and works
// on that. Reading goes through ReadProgramConfig, whose values or error message are checked;
// writing goes through WriteLabelCalibration, after which the file's text is compared, or its mode
// and group. The writing test also reads its result back through ReadProgramConfig, so that what
// is written is known to be readable.
void writeConfig(const QString &directory, const QByteArray &text)
{
    QFile file(QDir(directory).filePath(kCatalogueConfigFile));
    // A failed QVERIFY returns from this helper only: the test is marked as failed but its caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray readConfig(const QString &directory)
{
    QFile file(QDir(directory).filePath(kCatalogueConfigFile));
    // A file that is absent or cannot be opened reads as empty text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLabelSettings : public QObject {
    Q_OBJECT

private slots:
    void read()
    {
        QTemporaryDir dir;
        writeConfig(dir.path(),
                    "# labels only: the catalogue stays db.mdb\n"
                    "[labels]\n"
                    "library = Школа № 5\n"
                    "author-table = tables/authors.txt\n"
                    "sheet = Школьные 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37\n"
                    "calibration = Avery L7160; 1,5 -0,8\n");
        const ProgramConfig config = ReadProgramConfig(dir.path());
        // With no [catalogue] section the server stays empty, and a [labels] section alone is
        // still a valid file.
        QVERIFY(config.server.isEmpty());
        // Checked before the fields are reached through it; on failure the test ends here and
        // nothing is dereferenced.
        QVERIFY(config.labels);
        QCOMPARE(config.labels->library, QStringLiteral("Школа № 5"));
        // A relative path is taken from the folder of the configuration file, not from the working
        // directory.
        QCOMPARE(config.labels->authorTable, dir.filePath(QStringLiteral("tables/authors.txt")));
        QCOMPARE(qsizetype(config.labels->sheets.size()), 1);
        QCOMPARE(config.labels->sheets[0].name, QStringLiteral("Школьные 70x37"));
        // The name is matched without regard to case or doubled spaces, and the decimal commas of
        // 1,5 -0,8 are read as fractions.
        QCOMPARE(config.labels->CalibrationOf(QStringLiteral("avery  l7160")), QPointF(1.5, -0.8));
        // A sheet without a calibration line has a zero offset, not an error.
        QCOMPARE(config.labels->CalibrationOf(QStringLiteral("Avery L7163")), QPointF());
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown key") << QByteArray("library = Школа\nprinter = lp0\n")
                                     << "line 3: unknown key \"printer\"";
        QTest::newRow("library twice")
            << QByteArray("library = А\nlibrary = Б\n") << "line 3: library is given twice";
        QTest::newRow("sheet without its pitch")
            << QByteArray("sheet = Свой; page 210 297; label 70 37; grid 3 8; origin 0 0\n")
            << "line 2: sheet: не указано «pitch»";
        // The two names differ only in the case of the first letter and count as the same sheet;
        // the message quotes the second spelling.
        QTest::newRow("the same sheet twice")
            << QByteArray("sheet = Свой; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37\n"
                          "sheet = свой; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37\n")
            << "line 3: sheet свой is given twice";
        QTest::newRow("calibration without figures")
            << QByteArray("calibration = Avery L7160\n") << "line 2: calibration must be";
        // The line is well formed, but an offset of 35 is beyond what is accepted, and it gets the
        // same message as a malformed one.
        QTest::newRow("calibration too far")
            << QByteArray("calibration = Avery L7160; 35 0\n") << "line 2: calibration must be";
    }
    void refused()
    {
        QFETCH(QByteArray, labels);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeConfig(dir.path(), "[labels]\n" + labels);
        try {
            ReadProgramConfig(dir.path());
            QFAIL("a faulty [labels] section was read");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
            // The message has to begin with the full path of the file, so the reader knows which
            // one to correct.
            QVERIFY2(e.Message().startsWith(dir.filePath(kCatalogueConfigFile)), qPrintable(e.Message()));
        }
    }

    void calibrationWritten_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // An empty text here means that no file is made at all, and the writer has to create it.
        QTest::newRow("no file") << ""
                                 << "[labels]\ncalibration = Avery L7160; 1,50 -0,75\n";
        // A missing [labels] section goes at the end, parted from the text before it by one blank
        // line.
        QTest::newRow("another section only")
            << "# our server\n[catalogue]\nserver = postgresql://librarian@server/catalogue\n"
            << "# our server\n[catalogue]\nserver = postgresql://librarian@server/catalogue\n\n[labels]\n"
               "calibration = Avery L7160; 1,50 -0,75\n";
        // The new line follows the section's last key, so the blank line still stands before the
        // next header.
        QTest::newRow("added at the end of [labels], before the next section")
            << "[labels]\nlibrary = Школа\n\n[service]\nfetch = 127.0.0.1:2100/rusmarc\n"
            << "[labels]\nlibrary = Школа\ncalibration = Avery L7160; 1,50 -0,75\n\n[service]\nfetch = "
               "127.0.0.1:2100/rusmarc\n";
        // The old line is replaced where it stands, and its name takes the spelling given now. The
        // other sheet's line and the comment below are left as they were.
        QTest::newRow("replaced, the other sheet's kept")
            << "[labels]\ncalibration = Zweckform 3474; 0,5 0,5\ncalibration = avery l7160; 3 3\n# measured "
               "twice\n"
            << "[labels]\ncalibration = Zweckform 3474; 0,5 0,5\ncalibration = Avery L7160; 1,50 -0,75\n# "
               "measured "
               "twice\n";
    }
    void calibrationWritten()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTemporaryDir dir;
        if (!before.isEmpty())
            writeConfig(dir.path(), before.toUtf8());
        // Offsets are written with two decimals and a comma: 1.5 and -0.75 become 1,50 -0,75.
        WriteLabelCalibration(dir.path(), QStringLiteral("Avery L7160"), QPointF(1.5, -0.75));
        QCOMPARE(QString::fromUtf8(readConfig(dir.path())), after);
        QCOMPARE(ReadProgramConfig(dir.path()).labels->CalibrationOf(QStringLiteral("Avery L7160")),
                 QPointF(1.5, -0.75));
    }

    // A writer that replaced the file with a new one would give it default permissions and group,
    // which could shut out other users of the shared configuration.
    void calibrationKeepsModeAndGroup()
    {
        QTemporaryDir dir;
        writeConfig(dir.path(), "[labels]\nlibrary = Школа\n");
        const QByteArray path = QFile::encodeName(dir.filePath(kCatalogueConfigFile));
        QCOMPARE(::chmod(path.constData(), 0640), 0);
        // A group other than the user's own where the user may give one (root, or a member of more).
        gid_t groups[64];
        // On failure, as with more than 64 groups, the count is -1 and the loop below does not
        // run, leaving the group chosen so far.
        const int count = ::getgroups(64, groups);
        gid_t other = ::getegid();
        if (::geteuid() == 0)
            other = 65534;
        for (int i = 0; i < count; ++i)
            if (groups[i] != ::getegid())
                other = groups[i];
        // An owner of -1 leaves the owner unchanged. If the group may not be given, the test falls
        // back to the user's own group and still checks the mode.
        if (::chown(path.constData(), uid_t(-1), other) != 0)
            other = ::getegid();
        WriteLabelCalibration(dir.path(), QStringLiteral("Avery L7160"), QPointF(1, 2));
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        // The mask drops the file type bits that st_mode also holds, leaving the permissions to
        // compare.
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_gid, other);
        QVERIFY(readConfig(dir.path()).startsWith("[labels]\nlibrary = Школа\ncalibration = "));
    }

    // A file with an unknown key is refused before anything is written, and its text must stay
    // exactly as it was, so the mistake is still there for its owner to correct.
    void brokenFileNotWritten()
    {
        QTemporaryDir dir;
        writeConfig(dir.path(), "[labels]\nprinter = lp0\n");
        QVERIFY_THROWS_EXCEPTION(
            Exception, WriteLabelCalibration(dir.path(), QStringLiteral("Avery L7160"), QPointF(1, 2)));
        QCOMPARE(readConfig(dir.path()), QByteArray("[labels]\nprinter = lp0\n"));
    }
};

QTEST_APPLESS_MAIN(TestLabelSettings)
#include "tst_labelsettings.moc"
