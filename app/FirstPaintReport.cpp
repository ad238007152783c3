#include "FirstPaintReport.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

// Watches the grid's viewport for its first paint; the stamp is written from the event loop
// right after it, once the painted picture has been handed to the window system.
class FirstPaintWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "first-paint %ld.%09ld\n", long(now.tv_sec), now.tv_nsec);
                std::fflush(stderr);
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void ReportFirstPaintWhenAsked(QWidget *grid)
{
    if (qEnvironmentVariable("TOMARIY_REPORT_FIRST_PAINT") != QLatin1String("1"))
        return;
    auto *area = qobject_cast<QAbstractScrollArea *>(grid);
    QWidget *surface = area ? area->viewport() : grid;
    surface->installEventFilter(new FirstPaintWatcher(surface));
}
