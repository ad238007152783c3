#pragma once
// "Читатели": the list of readers, found by surname and narrowed to a class; a reader added,
// changed, marked as left (or brought back), deleted where no loan names them; a class list
// imported from a file, whole or not at all; the classes moved up a year after the librarian has
// seen what will change; readers' cards printed on a sheet of labels; the overdue list and the
// letters about it written to new files readable by their owner only.

#include "catalogue/CatalogueConfig.h"
#include "output/registers/LendingDocuments.h"

#include <QDialog>
#include <memory>

class CatalogueStore;
class LendingSession;
class LendingStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class ReadersDialog : public QDialog {
    Q_OBJECT
public:
    enum Column {
        CardColumn,
        SurnameColumn,
        NameColumn,
        PatronymicColumn,
        GroupColumn,
        CategoryColumn,
        LeftColumn,
        OutColumn,
        ColumnCount
    };

    // Throws Exception when this connection may not lend.
    ReadersDialog(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings,
                  const LabelSettings &labels, QWidget *parent);
    ~ReadersDialog() override;

    // The readers listed, in the list's order.
    std::vector<Reader> Listed() const;
    // Adds the readers of a class list; false (every bad row shown, nothing added) when refused.
    bool ImportFile(const QString &path);
    // Moves every class up a year once the librarian agrees; false when nothing was stored.
    bool Promote();
    // Writes the chosen readers' cards (all listed when none is chosen) to a new PDF.
    bool SaveCards(const QString &path);
    // Writes the overdue books of the class shown (all classes when none) to a new PDF, ODT or CSV.
    bool SaveOverdue(const QString &path);
    // Writes the letters about them (ODT) to the parents or the class teachers.
    bool SaveLetters(const QString &path, LetterAddressee addressee);

private:
    // A box of this window, as every box goes (MessageBoxes.h); the answer.
    int box(const QString &text, unsigned style);
    void fill();
    void fillGroups();
    const Reader *chosen() const;
    // The chosen reader, or null with the librarian asked to choose one.
    const Reader *chosenOrAsk();
    std::vector<Reader> chosenOrListed() const;
    void addReader();
    void editReader();
    void leaveOrReturn();
    void deleteReader();
    void askImport();
    void askCards();
    void askOverdue();
    void askLetters();
    bool writeDocument(const QString &path, const std::function<RegisterDocument(RegisterFormat)> &build);
    // The list again after the session has read a change, with what was done.
    void showChanged(const QString &state);

    std::unique_ptr<LendingSession> session_;
    LabelSettings labels_;
    QLineEdit *surname_ = nullptr;
    QComboBox *group_ = nullptr, *sheet_ = nullptr, *addressee_ = nullptr;
    QCheckBox *showLeft_ = nullptr;
    QSpinBox *start_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLabel *state_ = nullptr;
};
