#include "ActFields.h"

#include "platform/application/MessageBoxes.h"

#include <QApplication>

#include <QComboBox>
#include <QDateEdit>

QDateEdit *ActDateEdit(QWidget *parent)
{
    auto *date = new QDateEdit(QDate::currentDate(), parent);
    date->setObjectName(QStringLiteral("dateEdit"));
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return date;
}

QComboBox *ActReasonBox(QWidget *parent)
{
    auto *reason = new QComboBox(parent);
    reason->setObjectName(QStringLiteral("reasonBox"));
    for (const WriteOffReason each : kWriteOffReasons)
        reason->addItem(ReasonName(each), int(each));
    reason->setCurrentIndex(
        reason->findData(int(WriteOffReason::WornOut))); // the commonest in a school library
    return reason;
}

WriteOffReason ChosenReason(const QComboBox &box)
{
    return WriteOffReason(box.currentData().toInt());
}

// Owned by the window in front, as the program's own boxes are; through the one seam for boxes,
// also where a window is shown without the program's application object.
void ShowAccountsBox(const QString &caption, const QString &text, unsigned style)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    ShowMessageBox({text, caption, style, owner});
}

void ShowActMade(const QString &caption, const Act &act)
{
    ShowAccountsBox(caption,
                    QStringLiteral("Составлен акт № %1: списано экземпляров: %2 на сумму %3 руб.")
                        .arg(act.number)
                        .arg(act.copies.size())
                        .arg(MoneyReaderText(act.recorded.Sum())),
                    MB_OK | MB_ICONINFORMATION);
}
