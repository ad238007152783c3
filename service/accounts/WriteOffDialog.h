#pragma once
// "Списание": an act of write-off put together by scanning or typing inventory numbers (a
// scanner types the barcode and Enter): each number joins the list with its book and price,
// the act's total is shown before anything is stored, and "Списать" stores the act whole. A draft
// made elsewhere (the copies of a record found in the Federal list) opens with its copies, date,
// reason and note filled in, for the librarian to check before storing it as any act.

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
    // The act of `draft`, its copies on the list (any that cannot go named above it, left off).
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
