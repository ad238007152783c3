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
#include <deque>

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
