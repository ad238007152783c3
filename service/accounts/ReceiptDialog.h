#pragma once
// "Поступление": a batch received at the desk. The header (date, source, accompanying document,
// fund, on or off the balance), then one line per title: an ISBN scanned or typed (the scanner
// types it and Enter), or the main window's current record, each with its count and price.
// "Принять" stores the batch and its copies in one transaction and shows the КСУ record and the
// inventory numbers each line got.

#include "catalogue/accounts/AccountsRules.h"
#include "catalogue/accounts/ItemsFile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class TADOConnection;

class ReceiptDialog : public QDialog {
    Q_OBJECT
public:
    // `current` is the main window's current record (0 for none).
    ReceiptDialog(TADOConnection &connection, qint64 current, QWidget *parent);

    // Adds a line for the book with this ISBN, or for `current`, with the count and price typed;
    // the reason it cannot (no such book, a price that is not one), empty when it was added.
    QString AddIsbn(const QString &text);
    QString AddCurrent();
    const std::vector<ReceiptItem> &Items() const { return items_; }
    // Stores the batch; what was stored, or nothing (the reason shown) when nothing was.
    std::optional<PlannedReceipt> Accept();

private:
    QString addBook(qint64 key);
    void scanned();
    void showLines(const PlannedReceipt *stored);

    TADOConnection &connection_;
    qint64 current_;
    std::vector<RegisterBook> books_;
    FindBook findBook_;
    std::vector<ReceiptItem> items_;
    QDateEdit *date_ = nullptr;
    QLineEdit *source_ = nullptr, *document_ = nullptr, *isbn_ = nullptr, *price_ = nullptr;
    QComboBox *fund_ = nullptr;
    QCheckBox *offBalance_ = nullptr;
    QSpinBox *count_ = nullptr;
    QTableWidget *lines_ = nullptr;
    QLabel *state_ = nullptr;
};
