#include "TestPeers.h"

#include <QFile>
#include <QList>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket listening on a free port of 127.0.0.1.
int listeningSocket(int &port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(socket, 64) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return socket;
}

} // namespace

QString ZebraAddress()
{
    if (const QString address = qEnvironmentVariable("TOMARIY_ZEBRA"); !address.isEmpty())
        return address;
    QFile state(QStringLiteral(ZEBRA_STATE_FILE));
    if (!state.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : state.readAll().split('\n'))
        if (line.startsWith("TOMARIY_ZEBRA="))
            return QString::fromUtf8(line.mid(14)).trimmed();
    return {};
}

SilentPeer::SilentPeer()
{
    socket_ = listeningSocket(port_);
}

SilentPeer::~SilentPeer()
{
    ::close(socket_);
}

int ClosedPort()
{
    const SilentPeer peer;
    return peer.Port();
}

DribblingPeer::DribblingPeer(QByteArray start) : start_(std::move(start))
{
    socket_ = listeningSocket(port_);
    thread_ = std::thread([this] { serve(); });
}

DribblingPeer::~DribblingPeer()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    ::shutdown(socket_, SHUT_RDWR); // wakes an accept still waiting
    thread_.join();
    ::close(socket_);
}

void DribblingPeer::WaitForClient()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return accepted_ || stopped_; });
}

void DribblingPeer::serve()
{
    const int client = ::accept(socket_, nullptr, nullptr);
    if (client < 0)
        return;
    std::unique_lock lock(mutex_);
    accepted_ = true;
    changed_.notify_all();
    ::send(client, start_.constData(), size_t(start_.size()), MSG_NOSIGNAL);
    for (int i = 0; i < 40; ++i) {
        if (changed_.wait_for(lock, std::chrono::milliseconds(1500), [this] { return stopped_; }))
            break;
        ::send(client, " ", 1, MSG_NOSIGNAL);
    }
    ::close(client);
}

SruPeer::SruPeer(std::map<QString, QByteArray> answers) : answers_(std::move(answers))
{
    socket_ = listeningSocket(port_);
    thread_ = std::thread([this] { serve(); });
}

SruPeer::~SruPeer()
{
    ::shutdown(socket_, SHUT_RDWR); // wakes the accept waiting for the next client
    thread_.join();
    ::close(socket_);
}

QStringList SruPeer::Asked() const
{
    std::lock_guard lock(mutex_);
    return asked_;
}

QByteArray SruPeer::Answer(const QByteArray &record)
{
    return "<?xml version=\"1.0\"?>\n<zs:searchRetrieveResponse xmlns:zs=\"http://www.loc.gov/zing/srw/\">"
           "<zs:version>1.2</zs:version><zs:numberOfRecords>1</zs:numberOfRecords><zs:records><zs:record>"
           "<zs:recordSchema>x</zs:recordSchema><zs:recordPacking>xml</zs:recordPacking><zs:recordData>" +
           record +
           "</zs:recordData><zs:recordPosition>1</zs:recordPosition></zs:record></zs:records>"
           "</zs:searchRetrieveResponse>\n";
}

void SruPeer::serve()
{
    for (int served = 0; served < 50; ++served) {
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0)
            return;
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        const QByteArray target = request.split(' ').value(1);
        const QString schema = QUrlQuery(QUrl(QString::fromLatin1(target)))
                                   .queryItemValue(QStringLiteral("recordSchema"), QUrl::FullyDecoded);
        {
            std::lock_guard lock(mutex_);
            asked_.append(schema);
        }
        const auto known = answers_.find(schema);
        const QByteArray body =
            known != answers_.end()
                ? known->second
                : "<?xml version=\"1.0\"?>\n<zs:searchRetrieveResponse "
                  "xmlns:zs=\"http://www.loc.gov/zing/srw/\">"
                  "<zs:version>1.2</zs:version><zs:numberOfRecords>0</zs:numberOfRecords><zs:diagnostics>"
                  "<diagnostic "
                  "xmlns=\"http://www.loc.gov/zing/srw/diagnostic/\"><uri>info:srw/diagnostic/1/66</uri>"
                  "<details>" +
                      schema.toUtf8() +
                      "</details><message>Unknown schema for "
                      "retrieval</message></diagnostic></zs:diagnostics>"
                      "</zs:searchRetrieveResponse>\n";
        const QByteArray answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body;
        ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        ::close(client);
    }
}
