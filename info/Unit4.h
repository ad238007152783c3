#pragma once
// The help window: shows help.rtf from the program directory, read afresh at every showing.

#include <QDialog>

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget *parent = nullptr);
};

extern TOKBottomDlg *OKBottomDlg;
