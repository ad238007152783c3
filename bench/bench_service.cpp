// The Сервис menu under load. First, 100 ISBNs scanned into "Пополнение по ISBN" against a local
// Zebra server holding 100 000 RUSMARC records, beside yaz-client asking the same 100 in a row
// over one connection (target: all found in under half its time), with the longest stretch the
// window's event loop went without running (target: under 50 ms). Then "Импорт записей из
// файла…" of the same 100 000 records until they show in the view, beside the tool's
// import-marc of the same file (target: under 1.2 times its time), with the memory the window
// holds while its preview is read, beside the most the tool's whole process held.
// Usage: bench_service [records] [isbns] [import]   (default: 100000 100); needs zebraidx,
// zebrasrv, yaz-client (Debian's idzebra-2.0 and yaz); with "import", only the import is
// compared and no server is started.

#include "GenerateCatalogue.h"
#include "ResidentMemory.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/marc/IsbnRequests.h"
#include "catalogue/marc/MarcExport.h"
#include "platform/application/MessageBoxes.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "service/IsbnIntakeDialog.h"
#include "service/RecordImport.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The valid ISBN-13 number `n`, plain digits, as union catalogues index them.
QString isbnNumber(int n)
{
    const QString twelve = QStringLiteral("9785%1").arg(n, 8, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve[i].digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Gives every generated record a valid ISBN of its own.
void numberIsbns(const QString &catalogue)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(catalogue).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Main SET ISBN=? WHERE Key=?", -1, &update, nullptr);
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(Key) FROM Main", -1, &count, nullptr);
    sqlite3_step(count);
    const int last = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    for (int key = 1; key <= last; ++key) {
        const QByteArray isbn = isbnNumber(key).toLatin1();
        sqlite3_bind_text(update, 1, isbn.constData(), int(isbn.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, key);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool run(const QString &program, const QStringList &arguments, const QString &directory = {})
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::printf("  %s failed: %s\n", qPrintable(program), process.readAll().left(2000).constData());
        return false;
    }
    return true;
}

// Runs the program to its end and gives the most memory it held, in kilobytes (0 where it failed).
long largestKb(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("  %s failed\n", qPrintable(program));
        return 0;
    }
    return usage.ru_maxrss;
}

// A Zebra server over one RUSMARC database "bench", as scripts/start-zebra.sh sets one up.
class ZebraServer {
public:
    bool Start(const QString &dir, const QString &records)
    {
        QString modules;
        for (const QString &candidate :
             QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(QStringLiteral("/usr/lib/%1/idzebra-2.0/modules").arg(candidate)))
                modules = QStringLiteral("/usr/lib/%1/idzebra-2.0/modules").arg(candidate);
        write(dir + "/zebra.cfg",
              QStringLiteral("profilePath: %1:/usr/share/idzebra-2.0/tab\nmodulePath: %2\n"
                             "attset: bib1.att\nattset: explain.att\nregister: %1/register:2G\n"
                             "lockDir: %1\nsetTmpDir: %1\nkeyTmpDir: %1\n")
                  .arg(dir, modules));
        write(dir + "/unimarc.abs",
              QStringLiteral("name unimarc\nattset bib1.att\nesetname F @\nesetname B @\n"
                             "marc usmarc.mar\nencoding utf-8\nxpath disable\nall any\n"
                             "melm 010$a ISBN\nmelm 200$a title\nmelm 700$a author\n"));
        write(
            dir + "/yazgfs.xml",
            QStringLiteral("<yazgfs><server><config>%1/zebra.cfg</config><retrievalinfo>"
                           "<retrieval syntax=\"usmarc\"><backend syntax=\"usmarc\" name=\"F\"/></retrieval>"
                           "<retrieval syntax=\"unimarc\"><backend syntax=\"usmarc\" name=\"F\"/></retrieval>"
                           "<retrieval syntax=\"rusmarc\"><backend syntax=\"usmarc\" name=\"F\"/></retrieval>"
                           "</retrievalinfo></server></yazgfs>")
                .arg(dir));
        QDir(dir).mkpath(QStringLiteral("register"));
        if (!run(QStringLiteral("zebraidx"), {"-c", "zebra.cfg", "-d", "bench", "init"}, dir) ||
            !run(QStringLiteral("zebraidx"),
                 {"-c", "zebra.cfg", "-d", "bench", "-t", "grs.marcxml.unimarc", "update", records}, dir))
            return false;
        for (int attempt = 0; attempt < 10; ++attempt) {
            port_ = 20000 + int(QDateTime::currentMSecsSinceEpoch() % 40000);
            server_.setWorkingDirectory(dir);
            server_.setStandardOutputFile(QProcess::nullDevice());
            server_.setStandardErrorFile(QProcess::nullDevice());
            server_.start(QStringLiteral("zebrasrv"), {"-f", dir + "/yazgfs.xml", "-l", dir + "/zebrasrv.log",
                                                       QStringLiteral("tcp:127.0.0.1:%1").arg(port_)});
            server_.waitForStarted();
            for (int tries = 0; tries < 100 && server_.state() == QProcess::Running; ++tries) {
                if (listening())
                    return true;
                QThread::msleep(50);
            }
            server_.kill();
            server_.waitForFinished();
        }
        return false;
    }
    ~ZebraServer()
    {
        server_.kill();
        server_.waitForFinished();
    }
    QString Target() const { return QStringLiteral("127.0.0.1:%1/bench").arg(port_); }

private:
    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    bool listening() const
    {
        QProcess ss;
        ss.start(QStringLiteral("ss"), {"-Htln", QStringLiteral("sport = :%1").arg(port_)});
        ss.waitForFinished();
        return !ss.readAll().trimmed().isEmpty();
    }
    QProcess server_;
    int port_ = 0;
};

// yaz-client asking for each ISBN and showing its record, in a row over one connection.
double yazClient(const QString &target, const QStringList &isbns, const QString &dir)
{
    QString commands = QStringLiteral("open tcp:%1\nformat unimarc\n").arg(target);
    for (const QString &isbn : isbns)
        commands += QStringLiteral("find @attr 1=7 %1\nshow 1\n").arg(isbn);
    commands += QStringLiteral("quit\n");
    QFile file(dir + "/yaz-commands");
    file.open(QIODevice::WriteOnly);
    file.write(commands.toUtf8());
    file.close();
    QElapsedTimer timer;
    timer.start();
    QProcess client;
    client.setStandardOutputFile(dir + "/yaz-client.out");
    client.start(QStringLiteral("yaz-client"), {"-f", file.fileName()});
    client.waitForFinished(-1);
    const double elapsed = seconds(timer);
    QFile out(dir + "/yaz-client.out");
    out.open(QIODevice::ReadOnly);
    const int hits = int(out.readAll().count("Number of hits: 1"));
    if (hits != isbns.size())
        std::printf("  yaz-client found %d of %d\n", hits, int(isbns.size()));
    return elapsed;
}

// The longest time the event loop went without running a 5 ms timer, while it is watched.
class LoopWatch {
public:
    LoopWatch()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6 - 5);
            since_.restart();
        });
        since_.start();
        timer_.start();
    }
    double LongestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    double longest_ = 0;
};

constexpr int kScansPerTurn = 4;

int countState(QTableWidget *list, const QString &state)
{
    int count = 0;
    for (int row = 0; row < list->rowCount(); ++row)
        count += list->item(row, IsbnIntakeDialog::StateColumn)->text() == state;
    return count;
}

void startProgram(const QString &programDir, const QByteArray &config)
{
    QFile file(QDir(programDir).filePath(kCatalogueConfigFile));
    file.open(QIODevice::WriteOnly);
    file.write(config);
    file.close();
    Application->SetProgramDir(programDir);
    StartProgram(*Application);
    Form1->show();
}

void benchIntake(const QString &dir, const QString &target, const QStringList &isbns, double baseline)
{
    const QString program = dir + "/program-isbn";
    QDir().mkpath(program);
    GenerateCatalogue(program + "/db.mdb", 0);
    startProgram(program, "[service]\nfetch = " + target.toUtf8() + "\n");
    Form1->findChild<QAction *>(QStringLiteral("IsbnIntake1"))->trigger();
    auto *dialog = Form1->findChild<IsbnIntakeDialog *>();
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("IsbnEdit"));
    auto *list = dialog->findChild<QTableWidget *>(QStringLiteral("IsbnList"));

    LoopWatch watch;
    QElapsedTimer timer;
    timer.start();
    // The keys of a few scans per turn of the event loop, as the window system hands over what
    // arrived since the last turn.
    int next = 0;
    double scanned = 0;
    QTimer scanner;
    scanner.setInterval(0);
    QObject::connect(&scanner, &QTimer::timeout, [&] {
        if (next >= isbns.size()) {
            if (scanned == 0)
                scanned = seconds(timer);
            return scanner.stop();
        }
        for (int i = 0; i < kScansPerTurn && next < isbns.size(); ++i) {
            QTest::keyClicks(edit, isbns[next++]);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    scanner.start();
    while (countState(list, QStringLiteral("ищется")) > 0 || list->rowCount() < isbns.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double elapsed = seconds(timer);
    const int found = countState(list, QStringLiteral("найдено"));
    std::printf("  %d ISBNs scanned into the window, %d found:  %.3f s  (%.2f x yaz-client; target < 0.5)\n",
                int(isbns.size()), found, elapsed, elapsed / baseline);
    std::printf(
        "  of which the scanning itself:               %.3f s; the last found %.3f s after the last scan\n",
        scanned, elapsed - scanned);
    std::printf("  the window's event loop blocked at most:    %.1f ms  (target < 50)\n", watch.LongestMs());
    Application->DestroyForms();
}

// The window's background asking alone, without keys or rows: all ISBNs handed over at once.
void benchAsking(const QString &target, const QStringList &isbns, double baseline)
{
    IsbnRequests requests({target}, 10);
    int answered = 0, found = 0;
    QObject::connect(&requests, &IsbnRequests::Answered, [&](int, const IsbnLookup &lookup) {
        ++answered;
        found += lookup.outcome == IsbnLookup::Outcome::Found;
    });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < isbns.size(); ++i)
        requests.Ask(i, isbns[i]);
    while (answered < isbns.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double elapsed = seconds(timer);
    std::printf("  the same asked in the background, %d found:  %.3f s  (%.2f x yaz-client)\n", found,
                elapsed, elapsed / baseline);
}

void benchImport(const QString &dir, const QString &records, int count, const QString &tool)
{
    const QString byTool = dir + "/tool.mdb";
    GenerateCatalogue(byTool, 0);
    QElapsedTimer timer;
    timer.start();
    const long toolPeakKb = largestKb(tool, {"import-marc", byTool, records});
    const double baseline = seconds(timer);
    std::printf("  tomariy-catalogue import-marc:               %.3f s\n", baseline);

    const QString program = dir + "/program-import";
    QDir().mkpath(program);
    GenerateCatalogue(program + "/db.mdb", 0);
    startProgram(program, "[service]\n");
    QTimer confirm;
    confirm.setInterval(10);
    // What the window holds while the librarian reads the preview: the records it will store.
    const long residentBefore = residentKb();
    long residentInPreview = 0;
    QObject::connect(&confirm, &QTimer::timeout, [&residentInPreview] {
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal->objectName() == QLatin1String("ImportPreviewDialog")) {
            residentInPreview = residentKb();
            static_cast<QDialog *>(modal)->accept();
        }
    });
    confirm.start();
    // The box that ends the import, saying what it added, is answered instead of waiting.
    SetMessageBoxResponder([](const MessageBoxRequest &) { return int(IDOK); });
    timer.restart();
    ImportRecordsFrom(records, *Form1->ADOTable1, Form1);
    const double ours = seconds(timer);
    std::printf("  Импорт записей, preview and store, %d shown: %.3f s  (%.2f x import-marc)\n",
                Form1->ADOTable1->RowCount(), ours, ours / baseline);
    std::printf("  held during the preview:                     %.1f MB  (import-marc's whole process at its "
                "largest: %.1f MB)\n",
                (residentInPreview - residentBefore) / 1024.0, toolPeakKb / 1024.0);
    if (Form1->ADOTable1->RowCount() != count)
        std::printf("  only %d of %d records show\n", Form1->ADOTable1->RowCount(), count);
    SetMessageBoxResponder(nullptr);
    Application->DestroyForms();
}

} // namespace

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int asked = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir dir(QDir::tempPath() + "/bench-service-XXXXXX");
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    GenerateCatalogue(source, records);
    numberIsbns(source);
    const QString iso = dir.filePath(QStringLiteral("records.mrc"));
    ExportMarc(source, iso);
    // "import" as the third argument compares the import alone, without the servers' figures.
    if (argc > 3 && QByteArray(argv[3]) == "import") {
        benchImport(dir.path(), iso, records, QStringLiteral(TOOL_PATH));
        return 0;
    }

    ZebraServer zebra;
    QElapsedTimer indexing;
    indexing.start();
    if (!zebra.Start(dir.path(), iso)) {
        std::printf("Zebra did not start (zebraidx, zebrasrv: Debian's idzebra-2.0)\n");
        return 1;
    }
    std::printf("%d records in Zebra (indexed in %.1f s) at %s\n", records, seconds(indexing),
                qPrintable(zebra.Target()));
    QStringList isbns;
    for (int i = 0; i < asked; ++i)
        isbns.append(isbnNumber(1 + int((qint64(i) * 7919) % records)));
    const double baseline = yazClient(zebra.Target(), isbns, dir.path());
    std::printf("  yaz-client, %d finds and shows in a row:      %.3f s\n", asked, baseline);
    benchIntake(dir.path(), zebra.Target(), isbns, baseline);
    benchAsking(zebra.Target(), isbns, baseline);
    benchImport(dir.path(), iso, records, QStringLiteral(TOOL_PATH));
    return 0;
}
