#include "ChangesCaption.h"

#include "platform/data/TADOTable.h"

#include <QTimer>
#include <QWidget>

namespace {

const QString kNotShown =
    QStringLiteral(" — нет связи с сервером: изменения с других рабочих мест здесь не показываются, "
                   "сохранение в этом окне работает как обычно");
const QString kShownAgain =
    QStringLiteral(" — связь с сервером восстановлена: изменения с других рабочих мест снова показываются");
// How long the caption says that the changes show again.
constexpr int kShownAgainMs = 10000;

QString withoutNotice(QString caption)
{
    for (const QString &notice : {kNotShown, kShownAgain})
        if (caption.endsWith(notice))
            caption.chop(notice.size());
    return caption;
}

} // namespace

void ShowChangesReachInCaption(QWidget &window, const TADOTable &table)
{
    auto *settle = new QTimer(&window);
    settle->setSingleShot(true);
    settle->setInterval(kShownAgainMs);
    QObject::connect(settle, &QTimer::timeout, &window,
                     [&window] { window.setWindowTitle(withoutNotice(window.windowTitle())); });
    QObject::connect(&table, &TADOTable::ChangesReachable, &window, [&window, settle](bool reachable) {
        window.setWindowTitle(withoutNotice(window.windowTitle()) + (reachable ? kShownAgain : kNotShown));
        if (reachable)
            settle->start();
        else
            settle->stop();
    });
}
