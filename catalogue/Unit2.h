#pragma once
// The search dialog Form2: narrows the catalogue view to the records whose chosen field equals
// a search text.

#include <QDialog>

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
};

extern TForm2 *Form2;
