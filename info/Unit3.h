#pragma once
// The about box AboutBox: product name, version, the maker's notice and the contact address,
// which opens a new e-mail message when clicked.

#include "platform/forms/DialogFont.h"
#include "platform/forms/DialogForm.h"
#include "ui_Unit3.h"

class TAboutBox : public TDialogForm, public Ui::TAboutBox {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    void OKButtonClick(QObject *Sender);
    void CommentsClick(QObject *Sender);
};

extern TAboutBox *AboutBox;
