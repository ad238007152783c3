#pragma once
// The application object: title, executable name, the program's windows created in order and
// owned until the end, the message loop, and the application error box. One per process,
// reachable as `Application`.

#include "MessageBoxes.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TApplication : public QObject {
    Q_OBJECT
public:
    // The program reads no command-line arguments, so Qt is handed the program's name alone:
    // options such as -style, -reverse or -qwindowtitle must not change the program either.
    // The caller's argc and argv are left as they were.
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Component services need no start-up on this platform; kept so start-up reads as designed.
    void Initialize() {}

    QString Title() const { return title_; }
    void SetTitle(const QString &title) { title_ = title; }

    // The executable's full path, links resolved.
    QString ExeName() const;

    // The directory of the executable, where db.mdb and help.rtf are looked up. Tests run the
    // program's start-up over a directory of their own by setting it.
    QString ProgramDir() const;
    void SetProgramDir(const QString &directory) { programDir_ = directory; }

    // Creates a window and sets the program-wide reference to it; the first window created is
    // the main window. On a failure the reference stays empty and the failure goes on.
    template <class Form>
    void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto *form = new Form();
        reference = form;
        adoptForm(form, [&reference] { reference = nullptr; });
    }

    QWidget *MainForm() const { return mainForm_; }

    // Shows the main window and runs the message loop until the main window has closed, then
    // destroys the windows. Returns the exit code.
    int Run();
    void Terminate();
    // Destroys the windows, the last created first, and empties their references.
    void DestroyForms();

    // The application error box for a failure raised in a handler.
    void HandleException(const std::exception &failure);
    void ShowException(const std::exception &failure);
    int MessageBox(const QString &text, const QString &caption, unsigned style);

private:
    class Qt;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void adoptForm(QWidget *form, std::function<void()> clearReference);

    // The command line Qt sees, which must outlive it: the program's name and nothing else.
    int qtArgc_ = 1;
    char *qtArgv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> qt_;
    QString title_;
    QString programDir_;
    QPointer<QWidget> mainForm_;
    struct OwnedForm {
        QPointer<QWidget> form;
        std::function<void()> clearReference;
    };
    std::vector<OwnedForm> forms_;
};

extern TApplication *Application;

// The fatal error box, shown when a failure escapes start-up or clean-up.
void ShowFatalError(const std::exception &failure);

// The directory of an executable's path, without its trailing separator unless it is the root.
QString ProgramDirectory(const QString &exeName);
