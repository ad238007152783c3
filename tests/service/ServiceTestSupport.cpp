#include "ServiceTestSupport.h"

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <deque>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

void StartProgramOver(const TestCatalogue &files)
{
    Application->SetProgramDir(files.Directory());
    StartProgram(*Application);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

QAction *ServiceItem(const QString &objectName)
{
    auto *menu = Form1->findChild<QMenu *>(QStringLiteral("ServiceMenu1"));
    return menu ? menu->findChild<QAction *>(objectName) : nullptr;
}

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

// The kernel completes the handshake for a listening socket that nobody accepts from.
SilentPeer::SilentPeer()
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(socket_, 64) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
}

SilentPeer::~SilentPeer()
{
    ::close(socket_);
}

namespace {

struct ModalStep {
    QString objectName;
    std::function<void(QWidget *)> step;
};

std::deque<ModalStep> &modalSteps()
{
    static std::deque<ModalStep> steps;
    return steps;
}

void pollModalSteps()
{
    static QTimer *poll = nullptr;
    if (poll)
        return;
    poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [] {
        if (modalSteps().empty())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != modalSteps().front().objectName)
            return;
        const ModalStep next = modalSteps().front();
        modalSteps().pop_front();
        next.step(modal);
    });
    poll->start();
}

} // namespace

void WhenModal(const QString &objectName, std::function<void(QWidget *)> step)
{
    modalSteps().push_back({objectName, std::move(step)});
    pollModalSteps();
}

bool AllModalStepsRan()
{
    const bool ran = modalSteps().empty();
    modalSteps().clear();
    return ran;
}

void Scan(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    TypeText(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}
