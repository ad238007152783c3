#pragma once
// "Книги учёта": a register of the books of account chosen (the КСУ of a year and fund, the
// inventory book of a fund, an act, the register of books received instead of lost ones, the
// statistics of a year), saved to a new PDF, ODT or CSV file or printed on the printer chosen
// in the print dialog. Each is computed from the accounts as they stand when it is made.

#include "output/registers/RegisterDocument.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class TADOConnection;

class RegistersDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { SummaryBook, InventoryBook, Act, Replacements, Statistics };

    RegistersDialog(TADOConnection &connection, QWidget *parent);

    void Choose(Kind kind, int year, bool textbooks, qint64 act = 0);
    // Writes the chosen register to a new file in the format its name asks for; false (the
    // reason shown) when it cannot.
    bool SaveTo(const QString &path);
    // Prints it on the printer the print dialog gives; false when cancelled or refused.
    bool Print();

private:
    RegisterDocument document(RegisterFormat format) const;
    QString title() const;
    void askAndSave();

    TADOConnection &connection_;
    QComboBox *kind_ = nullptr, *fund_ = nullptr;
    QSpinBox *year_ = nullptr, *act_ = nullptr;
    QLabel *state_ = nullptr;
};
