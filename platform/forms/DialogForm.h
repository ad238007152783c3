#pragma once
// The frame of the program's fixed dialogs (the help window and the about box): only a close
// box, the button-face background, centred on the screen at the first showing and later shown
// where it was left.

#include "ModalForm.h"

class TDialogForm : public TModalForm {
    Q_OBJECT
public:
    explicit TDialogForm(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

private:
    void centreOnScreen();

    bool placed_ = false;
};
