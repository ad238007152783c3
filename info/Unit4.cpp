// The help window: its definition comes from Unit4.ui; this file adds the fonts and the loading
// of the help text at each showing.

#include "Unit4.h"

#include "platform/failure/Guard.h"

#include <QShowEvent>

TOKBottomDlg *OKBottomDlg = nullptr;

TOKBottomDlg::TOKBottomDlg(QWidget *parent) : TDialogForm(parent)
{
    setupUi(this);
    setFont(DialogFont(11));
    OKBtn->setFont(DialogFont(13, true));
}

void TOKBottomDlg::FormShow(QObject *)
{
    RichEdit1->LoadFromFile(QStringLiteral("help.rtf"));
}

// The load's failure is reported here and the window is shown all the same; a show event the
// window system sends (the window coming back from the task bar) is not a new showing.
void TOKBottomDlg::showEvent(QShowEvent *event)
{
    TDialogForm::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(this); });
}
