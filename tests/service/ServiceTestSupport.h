#pragma once
// What the Сервис windows' tests share: the program started over a test catalogue with a
// tomariy.conf, the Zebra test server's address, a peer that never answers, and stepping
// through modal windows from the event loop that runs them.

#include "tests/support/TestCatalogue.h"
#include "tests/support/TestPeers.h"

#include <QString>
#include <functional>

class QAction;
class QWidget;

// Starts the program's windows over `files` (its tomariy.conf already written) and shows the
// main window.
void StartProgramOver(const TestCatalogue &files);

// The Сервис menu's item named `objectName`, or null when there is none.
QAction *ServiceItem(const QString &objectName);

// Runs `step` once a visible modal window named `objectName` is the active modal widget, from
// the event loop that runs it; steps queued one after another follow the windows in turn.
void WhenModal(const QString &objectName, std::function<void(QWidget *)> step);
// Whether every queued step has run.
bool AllModalStepsRan();

// Types `text` into the widget that has the keyboard focus, then Enter, as a scanner does.
void Scan(const QString &text);
