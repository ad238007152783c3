#pragma once
// "Списание": an act of write-off put together by scanning or typing inventory numbers (a
// scanner types the barcode and Enter): each number joins the list with its book and price,
// the act's total is shown before anything is stored, and "Списать" stores the act whole.

#include "catalogue/accounts/Accounts.h"
#include "catalogue/accounts/AccountsRules.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class TADOConnection;

class WriteOffDialog : public QDialog {
    Q_OBJECT
public:
    WriteOffDialog(TADOConnection &connection, QWidget *parent);
    // The window with a draft act on it (its date, reason, note and copies), for the librarian to
    // check and store, such as the act for the copies a stocktaking did not find or those of a
    // record the Federal list names; a copy that cannot go is named and left off.
    WriteOffDialog(TADOConnection &connection, const WriteOffRequest &draft, QWidget *parent);

    // Adds the copy whose inventory number or barcode `text` is; the reason it cannot (unknown,
    // written off already, on the list already), empty when it was added.
    QString AddCopy(const QString &text);
    const std::vector<qint64> &Chosen() const { return chosen_; }
    // The sum of the copies on the list, as the act will record it.
    CopyTotals Total() const;
    // Stores the act; its number, or 0 (with a box) when nothing was stored.
    qint64 WriteOff();

private:
    void scanned();
    void showTotal();

    TADOConnection &connection_;
    AccountsSnapshot accounts_;
    std::vector<qint64> chosen_;
    QLineEdit *scan_ = nullptr;
    QListWidget *list_ = nullptr;
    QDateEdit *date_ = nullptr;
    QComboBox *reason_ = nullptr;
    QLineEdit *note_ = nullptr;
    QLabel *total_ = nullptr, *state_ = nullptr;
};
