#pragma once
// "Взамен утерянной": a reader brings another book for one they lost. The new book is found by
// its ISBN scanned (or chosen from the catalogue), its price typed; "Принять" writes the lost
// copy off by an act of утрата, receives the new one in a batch "взамен утерянных" with the pair
// noted, and closes the loan, all in one transaction.

#include <QDialog>

class LendingSession;
class QComboBox;
class QLabel;
class QLineEdit;

class LostBookDialog : public QDialog {
    Q_OBJECT
public:
    LostBookDialog(LendingSession &session, qint64 lostCopy, QWidget *parent);

    // Chooses the book whose ISBN `text` is; false (the reason shown) when none has it.
    bool FindIsbn(const QString &text);
    // Stores the replacement; false (the reason shown, nothing stored) when it is refused.
    bool Store();
    // What was stored, for the desk's answers.
    QString Outcome() const { return outcome_; }

private:
    LendingSession &session_;
    qint64 lost_;
    QString outcome_;
    QLineEdit *isbn_ = nullptr, *price_ = nullptr, *place_ = nullptr, *document_ = nullptr;
    QComboBox *book_ = nullptr;
    QLabel *state_ = nullptr;
};
