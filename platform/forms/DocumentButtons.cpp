#include "DocumentButtons.h"

#include "platform/failure/Guard.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *DocumentButtons(QDialog *dialog, std::function<void()> save, std::function<void()> print)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *pdf = buttons->addButton(QStringLiteral("Сохранить в PDF…"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("pdfButton"));
    QPushButton *printer = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::ActionRole);
    printer->setObjectName(QStringLiteral("printButton"));
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(pdf, &QPushButton::clicked, dialog, Guarded([save = std::move(save)](bool) { save(); }));
    QObject::connect(printer, &QPushButton::clicked, dialog,
                     Guarded([print = std::move(print)](bool) { print(); }));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
