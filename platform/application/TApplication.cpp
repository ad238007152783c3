#include "TApplication.h"

#include "platform/failure/ErrorText.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <cstdio>

TApplication *Application = nullptr;

namespace {
// A failure a handler reports goes to the application error box while the application lives.
void reportToApplication(const std::exception &failure)
{
    Application->HandleException(failure);
}
} // namespace

// The last net under the handler wrapper: a failure that still reaches the event dispatch is
// shown in the application error box, and the event counts as handled.
class TApplication::Qt : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &failure) {
            ReportFailure(failure);
        } catch (...) {
            ReportFailure(std::exception());
        }
        return true;
    }
};

namespace {

// What Qt is told the program is called when the system gives no name at all.
char programName[] = "program";

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : qtArgv_{argc > 0 && argv[0] ? argv[0] : programName, nullptr},
      qt_(std::make_unique<Qt>(qtArgc_, qtArgv_))
{
    Application = this;
    SetFailureReporter(reportToApplication);
    qt_->setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication()
{
    DestroyForms();
    if (Application == this) {
        SetFailureReporter(nullptr);
        Application = nullptr;
    }
}

QString TApplication::ExeName() const
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString TApplication::ProgramDir() const
{
    return programDir_.isEmpty() ? ProgramDirectory(ExeName()) : programDir_;
}

void TApplication::adoptForm(QWidget *form, std::function<void()> clearReference)
{
    if (!mainForm_) {
        mainForm_ = form;
        form->installEventFilter(this);
    }
    forms_.push_back({form, std::move(clearReference)});
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->show();
        qt_->exec();
    }
    DestroyForms();
    return 0;
}

void TApplication::Terminate()
{
    QMetaObject::invokeMethod(qt_.get(), &QCoreApplication::quit, ::Qt::QueuedConnection);
}

void TApplication::DestroyForms()
{
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        if (it->form)
            it->form->hide();
    }
    while (!forms_.empty()) {
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        delete owned.form.data();
        owned.clearReference();
    }
}

// Closing the main window ends the program once the window has agreed to close.
bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        watched->removeEventFilter(this);
        const bool handled = RunGuarded([&] { static_cast<QObject *>(watched)->event(event); });
        watched->installEventFilter(this);
        if (handled && event->isAccepted())
            Terminate();
        else
            event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TApplication::HandleException(const std::exception &failure)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (dynamic_cast<const EAbort *>(&failure))
        return;
    ShowException(failure);
}

void TApplication::ShowException(const std::exception &failure)
{
    MessageBox(ApplicationErrorText(FailureMessage(failure)), title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const QString &text, const QString &caption, unsigned style)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    return ShowMessageBox({text, caption, style, owner});
}

void ShowFatalError(const std::exception &failure)
{
    const auto *ours = dynamic_cast<const Exception *>(&failure);
    QString module = ours ? ours->ModuleName() : QString();
    if (module.isEmpty() && Application)
        module = QFileInfo(Application->ExeName()).fileName();
    const QString text = FatalErrorText(FailureTypeName(failure), module, ours ? ours->Location() : 0,
                                        FailureMessage(failure));
    if (!QApplication::instance()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    ShowMessageBox({text, QStringLiteral("Application Error"), MB_OK | MB_ICONERROR | MB_TASKMODAL, nullptr});
}

QString ProgramDirectory(const QString &exeName)
{
    const qsizetype slash = exeName.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return exeName.left(slash);
}
