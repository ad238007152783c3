#pragma once
// The help window OKBottomDlg: shows help.rtf from the program directory, read afresh at every
// showing. The text may be edited while it is shown; nothing is ever saved.

#include "platform/forms/DialogFont.h"
#include "platform/forms/DialogForm.h"
#include "ui_Unit4.h"

class TOKBottomDlg : public TDialogForm, public Ui::TOKBottomDlg {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget *parent = nullptr);

    // Loads help.rtf into RichEdit1. A failure leaves the text of the last successful load.
    void FormShow(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
};

extern TOKBottomDlg *OKBottomDlg;
