#include "WorkProgress.h"

#include "platform/failure/Exception.h"

namespace {

// The bar moves in thousandths: finer steps would cost more redrawing than the work itself.
constexpr int kSteps = 1000;

} // namespace

WorkProgress::WorkProgress(const QString &label, QWidget *parent)
    : dialog_(label, QStringLiteral("Отмена"), 0, kSteps, parent)
{
    dialog_.setObjectName(QStringLiteral("WorkProgress"));
    dialog_.setWindowTitle(label);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(300);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
}

WorkProgress::~WorkProgress()
{
    dialog_.hide();
}

Progress WorkProgress::Callback()
{
    return [this](qint64 done, qint64 total) { step(done, total); };
}

void WorkProgress::step(qint64 done, qint64 total)
{
    const int value = total > 0 ? int(std::min<qint64>(kSteps, done * kSteps / total)) : 0;
    if (value != shown_) {
        shown_ = value;
        dialog_.setValue(value); // also lets the window take the cancel button's click
    }
    if (dialog_.wasCanceled())
        throw EAbort();
}
