#pragma once
// "Каталожные карточки": the cards of the current record, of the records in the view (in its
// order and filter) or of the records from a key on, with a picture of the first card, written
// to a PDF file (one card a page, or four to an A4 sheet) or sent to the printer chosen in the
// print dialog.

#include "catalogue/description/CatalogueBooks.h"
#include "output/cards/CardPdf.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TADOConnection;
class TADOTable;

class CatalogueCardsDialog : public QDialog {
    Q_OBJECT
public:
    CatalogueCardsDialog(QWidget *parent, TADOTable &table, TADOConnection &connection);

    // The records chosen, as the cards will show them.
    std::vector<CatalogueBook> ChosenBooks() const;
    CardSheet Sheet() const;
    // Writes the chosen records' cards to `path`; returns whether it was written (a failure is
    // shown in the application error box).
    bool SaveToPdf(const QString &path);
    // Asks for the printer and copies in the print dialog, then prints; returns whether the cards
    // went to the printer (not when the dialog was cancelled or the printer refused them).
    bool Print();

private:
    void refreshPreview();
    void askAndSave();

    TADOTable &table_;
    TADOConnection &connection_;
    QRadioButton *current_ = nullptr, *view_ = nullptr, *sinceKey_ = nullptr;
    QSpinBox *sinceKeyValue_ = nullptr;
    QComboBox *sheet_ = nullptr;
    QLabel *preview_ = nullptr, *state_ = nullptr;
};
