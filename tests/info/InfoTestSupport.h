#pragma once
// Shared by the help window and about box tests: the program started over a temporary program
// directory, a modal showing driven from inside its loop, and the user moving a window.

#include "app/Startup.h"
#include "platform/application/TApplication.h"
#include "platform/forms/DialogForm.h"
#include "tests/support/TestCatalogue.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The program's windows over a program directory with an empty catalogue. Boxes shown during
// start-up are dropped, so that a test sees only its own.
class StartedProgram {
public:
    StartedProgram()
    {
        files.Create();
        Application->SetProgramDir(files.Directory());
        StartProgram(*Application);
        boxes.Clear();
    }
    ~StartedProgram() { Application->DestroyForms(); }

    TestCatalogue files;
    BoxRecorder boxes;
};

// Shows the dialog modally and runs `inside` once its modal loop is running. Should `inside`
// leave the dialog open (a failed check), the showing is ended with the result -1.
template <class Inside>
int ShowModalAndRun(TDialogForm &dialog, Inside inside)
{
    QTimer::singleShot(0, &dialog, [&dialog, inside] {
        inside();
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return dialog.ShowModal();
}

// As the window manager moves a window when the user drags it: through the native window, so
// the widget is not told that the program placed it.
inline void MoveAsTheUserDoes(QWidget &window, QPoint position)
{
    window.windowHandle()->setFramePosition(position);
    QTRY_COMPARE(window.pos(), position);
}

inline QPoint ScreenCentre()
{
    return QGuiApplication::primaryScreen()->geometry().center();
}
