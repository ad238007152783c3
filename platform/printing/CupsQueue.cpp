// Direct calls into libcups for what Qt PrintSupport leaves out.
#include "CupsQueue.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Reads only the attribute's first value. A figure of zero or less gives nothing, so callers take
// their own fallback instead of dividing by zero when they scale by it.
std::optional<PrinterResolution> ResolutionOf(ipp_attribute_t *attribute)
{
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attribute, 0, &y, &units);
    if (x <= 0 || y <= 0)
        return std::nullopt;
    // Figures per centimetre are turned into dots per inch and rounded to the nearest: 118 gives
    // 299.72, and adding 0.5 before the cut makes it 300.
    if (units == IPP_RES_PER_CM)
        return PrinterResolution{int(x * 2.54 + 0.5), int(y * 2.54 + 0.5)};
    return PrinterResolution{x, y};
}

// The reason CUPS gave for its last refusal, without the closing full stop: the application
// error box adds its own.
QString LastCupsReason()
{
    QString reason = QString::fromUtf8(cupsLastErrorString());
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

// A scheduler that does not answer within this time counts as unreachable.
constexpr int kConnectSeconds = 5;

PrintSystemError ErrnoError(int code)
{
    return PrintSystemError{code, QString::fromLocal8Bit(std::strerror(code))};
}

// Connects a socket of the address's kind and closes it again; the error code when that fails.
int TryConnect(int family, const sockaddr *address, socklen_t length)
{
    // Close-on-exec keeps the descriptor out of any program started while the connection is being
    // tried.
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // A blocking connect gives up after the send timeout.
    const timeval timeout{kConnectSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int result = ::connect(fd, address, length);
    // errno is saved before close can overwrite it. A connect cut off by the send timeout reports
    // EINPROGRESS, which would read as if it were still under way, so it becomes ETIMEDOUT.
    const int error = result == 0 ? 0 : (errno == EINPROGRESS ? ETIMEDOUT : errno);
    ::close(fd);
    return error;
}

std::optional<PrintSystemError> LocalSocketUnreachable(const char *path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path's closing zero has to fit as well, hence >=; this check is what keeps the strcpy
    // below within sun_path.
    if (std::strlen(path) >= sizeof address.sun_path)
        return ErrnoError(ENAMETOOLONG);
    std::strcpy(address.sun_path, path);
    if (const int error = TryConnect(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), sizeof address))
        return ErrnoError(error);
    return std::nullopt;
}

std::optional<PrintSystemError> ServerUnreachable(const char *host, int port)
{
    addrinfo hints{};
    // The family stays unspecified, so IPv4 and IPv6 addresses are both returned; fixing the
    // socket type avoids one entry per type for the same address.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const QByteArray service = QByteArray::number(port);
    // The resolver has its own error codes with their own texts; only EAI_SYSTEM means that the
    // cause is in errno.
    if (const int failure = ::getaddrinfo(host, service.constData(), &hints, &addresses)) {
        if (failure == EAI_SYSTEM)
            return ErrnoError(errno);
        return PrintSystemError{failure, QString::fromLocal8Bit(::gai_strerror(failure))};
    }
    // A non-zero start lets the loop run. It stops at the first address that connects, otherwise
    // the last address's error is reported. Each silent address can cost the full timeout, so
    // three may block for 15 seconds.
    int error = EHOSTUNREACH;
    for (const addrinfo *a = addresses; a && error; a = a->ai_next)
        error = TryConnect(a->ai_family, a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(addresses);
    if (error)
        return ErrnoError(error);
    return std::nullopt;
}

} // namespace

std::optional<PrintSystemError> CupsSchedulerUnreachable()
{
    // cupsServer() gives the local socket's path, or a host name, perhaps with ":port".
    const QByteArray server = cupsServer();
    if (server.startsWith('/'))
        return LocalSocketUnreachable(server.constData());
    QByteArray host = server;
    int port = ippPort();
    if (server.startsWith('[')) {
        // "[2001:db8::1]:631"
        const qsizetype close = server.indexOf(']');
        // For the example above, close is 12: the 11 characters after the bracket are the host,
        // and the port starts at index 14.
        host = server.mid(1, close - 1);
        if (close > 0 && server.mid(close + 1).startsWith(':'))
            port = server.mid(close + 2).toInt();
    } else if (server.count(':') == 1) {
        // Exactly one colon separates host and port. A bare IPv6 address has more, so it stays
        // whole and keeps the default port.
        host = server.left(server.indexOf(':'));
        port = server.mid(server.indexOf(':') + 1).toInt();
    }
    return ServerUnreachable(host.constData(), port);
}

std::optional<PrinterResolution> CupsDefaultResolution(const QString &queue)
{
    const QByteArray name = queue.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<PrinterResolution> resolution;
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t *attribute =
                cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"))
            resolution = ResolutionOf(attribute);
        // The attribute belongs to info, so its figures are copied into resolution before info is
        // freed.
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return resolution;
}

std::optional<QString> SubmitToCupsQueue(const QString &queue, const QString &pdfFile, const QString &jobName,
                                         int copies)
{
    // cupsAddOption allocates the array and returns the new count, so both start empty; with a
    // single copy they stay so, and no option is sent.
    cups_option_t *options = nullptr;
    int count = 0;
    if (copies > 1)
        count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    const int jobId = cupsPrintFile(queue.toUtf8().constData(), pdfFile.toLocal8Bit().constData(),
                                    jobName.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // Job number 0 means failure. libcups keeps its last error per thread, so the reason is
    // fetched here, on the thread that submitted.
    if (jobId == 0)
        return LastCupsReason();
    return std::nullopt;
}
