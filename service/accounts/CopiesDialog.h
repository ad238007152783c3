#pragma once
// "Экземпляры записи": the copies of the main window's current record, each with its inventory
// number, barcode, batch, price, place and whether it is held or written off by which act. The
// librarian changes a copy's place and note, or chooses held copies and writes them off by a
// new act of the date and reason given; each change is stored at once, in one transaction.

#include "catalogue/accounts/Accounts.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class TADOConnection;

class CopiesDialog : public QDialog {
    Q_OBJECT
public:
    CopiesDialog(qint64 book, const QString &bookName, TADOConnection &connection, QWidget *parent);

    // The copies shown, in inventory order, as last read.
    const std::vector<Copy> &Copies() const { return copies_; }
    // Stores the place and note typed for the chosen copy; false (with a box) when none is chosen.
    bool SavePlace();
    // Writes the chosen held copies off; the act's number, or 0 (with a box) when nothing went.
    qint64 WriteOff();
    // What "Этикетки…" labels: the copies chosen, else every copy of the record.
    std::vector<qint64> LabelInventories() const;

private:
    void reload();
    std::vector<qint64> chosenInventories(bool heldOnly) const;
    void showChosen();

    qint64 book_;
    TADOConnection &connection_;
    AccountsSnapshot accounts_;
    std::vector<Copy> copies_;
    QTableWidget *table_ = nullptr;
    QLineEdit *place_ = nullptr, *note_ = nullptr;
    QDateEdit *date_ = nullptr;
    QComboBox *reason_ = nullptr;
    QLabel *summary_ = nullptr;
};
