#pragma once
// The search dialog Form2: the user picks a book field and types a search text, and "ОК"
// narrows the main window's catalogue view to the records whose field equals the text.

#include "platform/forms/ModalForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class SearchTypeList;
class TADOTable;
namespace Ui {
class TForm2;
}

// Created once at start-up and hidden, never destroyed, between uses, so the chosen search type,
// the list's text and the search text stay from one search to the next. Neither button is a
// default or a cancel button: Enter presses a button only while it has the focus, and Escape
// leaves the dialog open.
class TForm2 : public TModalForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    SearchTypeList *ComboBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // ShowModal shows the dialog over the main window and returns when it closes. Every way of
    // closing it is the same, so the result is always QDialog::Rejected.

    // The catalogue table that "ОК" narrows: the main window's ADOTable1, handed in at start-up
    // because the dialog is built below the main window and cannot name its class.
    void SetCatalogueTable(TADOTable *table);

    void FormShow(QObject *Sender);
    // Checks the input, sets the search's filter on the catalogue table and switches filtering
    // on, then closes. A failure of the table ends it with the dialog still open.
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWindowStyle();
    void centreOverMainWindow();

    std::unique_ptr<Ui::TForm2> ui_;
    bool shownBefore_ = false;
    TADOTable *table_ = nullptr;
};

extern TForm2 *Form2;
