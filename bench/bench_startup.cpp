// Start-up of the real program from outside, as a user meets it, over generated catalogues of
// 10 000, 100 000 and 1 000 000 records: time to the first painted rows, time until the process
// has gone idle, and its peak memory, beside DB Browser for SQLite (`sqlitebrowser -R -t Main`,
// when installed) and the sqlite3 command reading the same table in the same run.
// Needs an X display (scripts/bench.sh runs it under Xvfb).
// Usage: bench_startup [--runs N] [records...]
//
// How each figure is taken:
// - first painted rows, ours: the program itself writes the moment of its grid's first paint to
//   stderr when TOMARIY_REPORT_FIRST_PAINT=1 (the monotonic clock is shared by all processes);
// - first painted rows, both programs: the screen is grabbed every few milliseconds and the
//   first picture that already matches the settled one (the screen at idle, to within 2 % of
//   its pixels) counts; the peer fills its grid after the window shows, so only the screen
//   tells when its rows are there. Ours is timed both ways, which shows what the screen method
//   adds to a figure;
// - idle: the last moment the process used the processor before a rest of 400 ms;
// - peak memory: the process's peak resident set (wait4's ru_maxrss) over the whole run.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kRestSeconds = 0.4;    // no processor use for this long counts as idle
constexpr double kGiveUpSeconds = 30.0; // a program that never settles is reported as such
constexpr double kSettledDifference = 0.02;

double monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

struct Figures {
    std::optional<double> reportedPaint; // from the program's own stamp
    std::optional<double> screenPaint;   // from the screen
    double idle = 0;
    double peakMb = 0;
    bool settled = true;
};

// Processor time the process has used so far, in clock ticks (every thread counted); -1 once
// it has ended.
long processorTicks(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12 || fields[0] == "Z")
        return -1;
    return fields[11].toLong() + fields[12].toLong();
}

// A small grey picture of the screen: enough to see whether rows are there, cheap to keep.
QImage screenPicture()
{
    const QPixmap grab = QGuiApplication::primaryScreen()->grabWindow(0);
    return grab.toImage()
        .scaled(grab.width() / 4, grab.height() / 4)
        .convertToFormat(QImage::Format_Grayscale8);
}

double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y), *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(int(pa[x]) - int(pb[x])) > 16;
    }
    return double(differing) / (double(a.width()) * a.height());
}

// Runs `program` until it has gone idle, then ends it and gathers its figures.
Figures measure(const QString &program, const QStringList &arguments, const QString &workingDir,
                const QStringList &environment, bool watchScreen)
{
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        std::abort();
    const QImage before = watchScreen ? screenPicture() : QImage();
    const double start = monotonicNow();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errPipe[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (chdir(QFile::encodeName(workingDir).constData()) != 0)
            _exit(127);
        for (const QString &assignment : environment)
            putenv(strdup(assignment.toLocal8Bit().constData()));
        std::vector<QByteArray> args{QFile::encodeName(program)};
        for (const QString &a : arguments)
            args.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

    Figures figures;
    QByteArray err;
    std::vector<std::pair<double, QImage>> pictures;
    long lastTicks = 0;
    double lastBusy = start;
    for (;;) {
        const double now = monotonicNow();
        char chunk[4096];
        for (ssize_t n; (n = read(errPipe[0], chunk, sizeof chunk)) > 0;)
            err.append(chunk, n);
        if (watchScreen)
            pictures.emplace_back(now - start, screenPicture());
        const long ticks = processorTicks(pid);
        if (ticks < 0) {
            lastBusy = now; // ended by itself
            break;
        }
        if (ticks != lastTicks) {
            lastTicks = ticks;
            lastBusy = now;
        }
        if (now - lastBusy > kRestSeconds && (!watchScreen || pictures.size() > 1))
            break;
        if (now - start > kGiveUpSeconds) {
            figures.settled = false;
            break;
        }
        usleep(watchScreen ? 1000 : 5000);
    }
    figures.idle = lastBusy - start;
    const QImage settled = watchScreen ? screenPicture() : QImage();
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(errPipe[0]);
    figures.peakMb = usage.ru_maxrss / 1024.0;

    const int stamp = err.indexOf("first-paint ");
    if (stamp >= 0)
        figures.reportedPaint = err.mid(stamp + 12, err.indexOf('\n', stamp) - stamp - 12).toDouble() - start;
    // The settled screen must differ from the one before the start, or nothing was shown.
    if (watchScreen && difference(before, settled) > kSettledDifference)
        for (const auto &[at, picture] : pictures)
            if (difference(picture, settled) <= kSettledDifference) {
                figures.screenPaint = at;
                break;
            }
    return figures;
}

QString seconds(const std::optional<double> &value)
{
    return value ? QStringLiteral("%1 s").arg(*value, 0, 'f', 3) : QStringLiteral("  —  ");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of each figure over several runs.
Figures medianOf(const std::vector<Figures> &runs)
{
    Figures result;
    std::vector<double> reported, screen, idle, peak;
    for (const Figures &f : runs) {
        if (f.reportedPaint)
            reported.push_back(*f.reportedPaint);
        if (f.screenPaint)
            screen.push_back(*f.screenPaint);
        idle.push_back(f.idle);
        peak.push_back(f.peakMb);
        result.settled = result.settled && f.settled;
    }
    if (!reported.empty())
        result.reportedPaint = median(reported);
    if (!screen.empty())
        result.screenPaint = median(screen);
    result.idle = median(idle);
    result.peakMb = median(peak);
    return result;
}

void printLine(const char *who, const Figures &f, double fileMb)
{
    std::printf("  %-28s %10s %12s %10s %8.0f MB (%.2f× the file)%s\n", who,
                qPrintable(seconds(f.reportedPaint)), qPrintable(seconds(f.screenPaint)),
                qPrintable(seconds(f.idle)), f.peakMb, f.peakMb / fileMb,
                f.settled ? "" : "  (never went idle)");
}

int coreCount()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    int runs = 3;
    if (args.size() >= 2 && args[0] == QLatin1String("--runs")) {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    std::vector<int> sizes;
    for (const QString &a : args)
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};

    const QString binDir = QCoreApplication::applicationDirPath();
    const QString ours = binDir + QStringLiteral("/tomariy");
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("sqlitebrowser"));
    const bool haveSqlite = !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
    std::printf("bench_startup: %d cores, %d runs each (medians), screen %dx%d\n", coreCount(), runs,
                QGuiApplication::primaryScreen()->size().width(),
                QGuiApplication::primaryScreen()->size().height());
    std::printf("  %-28s %10s %12s %10s %8s\n", "", "first rows", "(on screen)", "idle", "peak memory");

    for (int records : sizes) {
        QTemporaryDir dir;
        // The program finds db.mdb beside its executable, so it runs from a copy in the folder.
        const QString program = dir.filePath(QStringLiteral("tomariy"));
        const QString catalogue = dir.filePath(QStringLiteral("db.mdb"));
        QFile::copy(ours, program);
        if (QProcess::execute(binDir + QStringLiteral("/generate_catalogue"),
                              {catalogue, QString::number(records)}) != 0) {
            std::printf("  could not generate %d records\n", records);
            return 1;
        }
        const double fileMb = QFileInfo(catalogue).size() / 1048576.0;
        std::printf("%d records, file %.0f MB\n", records, fileMb);
        // The peer keeps its settings apart from the user's, and starts as on a first run.
        const QString home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        const QStringList ourEnvironment{QStringLiteral("TOMARIY_REPORT_FIRST_PAINT=1")};
        const QStringList peerEnvironment{QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME=") +
                                                                              home +
                                                                              QStringLiteral("/.config")};

        // One run of each unmeasured first, so that every measured run finds the file cached.
        measure(program, {}, dir.path(), {}, false);
        std::vector<Figures> ourRuns, ourScreenRuns, peerRuns, sqliteRuns;
        for (int run = 0; run < runs; ++run) {
            ourRuns.push_back(measure(program, {}, dir.path(), ourEnvironment, false));
            ourScreenRuns.push_back(measure(program, {}, dir.path(), ourEnvironment, true));
            if (!peer.isEmpty())
                peerRuns.push_back(measure(
                    peer, {QStringLiteral("-R"), QStringLiteral("-t"), QStringLiteral("Main"), catalogue},
                    dir.path(), peerEnvironment, true));
            if (haveSqlite)
                sqliteRuns.push_back(measure(QStringLiteral("sqlite3"),
                                             {catalogue, QStringLiteral("SELECT * FROM Main")}, dir.path(),
                                             {}, false));
        }
        Figures our = medianOf(ourRuns);
        our.screenPaint = medianOf(ourScreenRuns).screenPaint;
        printLine("ours", our, fileMb);
        if (peer.isEmpty()) {
            std::printf("  %-28s skipped: sqlitebrowser is not installed\n", "sqlitebrowser -R -t Main");
        } else {
            const Figures theirs = medianOf(peerRuns);
            printLine("sqlitebrowser -R -t Main", theirs, fileMb);
            if (theirs.screenPaint && our.screenPaint && our.reportedPaint)
                std::printf("  %-28s %.2f× on screen; ours by its stamp / theirs on screen %.2f×\n",
                            "ours / theirs", *our.screenPaint / *theirs.screenPaint,
                            *our.reportedPaint / *theirs.screenPaint);
        }
        if (haveSqlite) {
            const Figures sqlite = medianOf(sqliteRuns);
            std::printf("  %-28s %10s %12s %10s %8.0f MB (whole table to /dev/null)\n",
                        "sqlite3 SELECT * FROM Main", "", "", qPrintable(seconds(sqlite.idle)),
                        sqlite.peakMb);
        } else {
            std::printf("  %-28s skipped: sqlite3 is not installed\n", "sqlite3 SELECT * FROM Main");
        }
    }
    return 0;
}
