#pragma once
// A progress bar for long work done on the window's thread (an import), in a modal window that
// appears when the work takes a moment: the bar follows the work's callback, and the cancel
// button makes the callback throw EAbort, which the work takes as the order to stop and store
// nothing.

#include "catalogue/ImportTypes.h"

#include <QProgressDialog>

class WorkProgress {
public:
    WorkProgress(const QString &label, QWidget *parent);
    ~WorkProgress();

    Progress Callback();
    QProgressDialog &Dialog() { return dialog_; }

private:
    void step(qint64 done, qint64 total);

    QProgressDialog dialog_;
    int shown_ = -1;
};
