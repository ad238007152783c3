#pragma once
// "Список литературы": the records of the view (or from a key on) as a numbered list of
// literature under a title line, optionally grouped by the first level of ББК, shown as text
// and written to PDF, OpenDocument text or plain text.

#include "catalogue/description/CatalogueBooks.h"
#include "output/cards/LiteratureList.h"

#include <QDialog>

class QCheckBox;
class QDate;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class TADOConnection;
class TADOTable;

class LiteratureListDialog : public QDialog {
    Q_OBJECT
public:
    LiteratureListDialog(QWidget *parent, TADOTable &table, TADOConnection &connection);

    LiteratureList List() const;
    // The example the empty title line shows: "Новые поступления, январь 2027" for this month.
    static QString TitleSuggestion(const QDate &today);
    // Writes the list to `path` in the format its suffix names; returns whether it was written.
    bool SaveTo(const QString &path);
    // Asks for the printer and copies in the print dialog, then prints the list as its PDF is;
    // returns whether it went to the printer.
    bool Print();

private:
    void refresh();
    void askAndSave();

    TADOTable &table_;
    TADOConnection &connection_;
    std::vector<CatalogueBook> books_;
    QLineEdit *title_ = nullptr;
    QCheckBox *group_ = nullptr;
    QRadioButton *view_ = nullptr, *sinceKey_ = nullptr;
    QSpinBox *sinceKeyValue_ = nullptr;
    QPlainTextEdit *text_ = nullptr;
    QLabel *state_ = nullptr;
};
