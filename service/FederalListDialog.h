#pragma once
// The window "Сверка с Федеральным списком…": the librarian loads the list the Ministry of
// Justice publishes (kept as the catalogue's next version), runs the check, and marks each
// candidate "совпадает" or "не совпадает" beside the entry's number and text; each decision is
// stored at once and never asked again for the same entry text and record. The check goes into
// the journal when the librarian says so, and the journal is saved as PDF, ODT or CSV. A
// confirmed match whose record still has copies in the fund goes into a draft act of
// write-off, which the librarian checks and stores in the window "Списание".

#include "catalogue/federallist/CheckJournal.h"

#include <QDialog>
#include <memory>
#include <optional>

class CatalogueStore;
class QLabel;
class QPushButton;
class QTableWidget;
class TADOConnection;

class FederalListDialog : public QDialog {
    Q_OBJECT
public:
    FederalListDialog(TADOConnection &connection, QWidget *parent);
    ~FederalListDialog() override;

    // Reads the list at `path` and keeps it as the next version, unless it equals the latest;
    // throws Exception with the reason when it cannot, nothing stored.
    void LoadList(const QString &path);
    // Checks every record against the latest version and shows the candidates.
    void RunCheck();
    // Stores `verdict` on the candidate in `row` of the table.
    void Decide(int row, Verdict verdict);
    // Opens the window "Списание" over the draft act for the confirmed match in `row` (its
    // copies, непрофильность, the list's entry in the note) and, once it closes, shows the
    // copies each candidate still has. Throws Exception when the row is no confirmed match
    // with copies in the fund.
    void DraftAct(int row);
    // Adds the check shown, with its decisions, to the journal; returns its number.
    int AddToJournal();
    // Writes the whole journal to a new file at `path`, its format by the suffix.
    void SaveJournal(const QString &path);

    QTableWidget *Candidates() const { return table_; }
    QString Status() const;

private:
    // The candidate shown in `row`; null for a row that is none.
    const Candidate *candidateAt(int row) const;
    void chooseList();
    void chooseJournalFile();
    void decideCurrent(Verdict verdict);
    void refreshInventories();
    void showCandidates();
    void showDraftAct();
    void showStatus();

    TADOConnection &connection_;
    std::unique_ptr<CatalogueStore> store_;
    std::optional<LoadedList> latest_;
    std::optional<CheckResult> result_;
    DecisionBook decisions_;
    QLabel *status_ = nullptr;
    QTableWidget *table_ = nullptr;
    QPushButton *check_ = nullptr, *match_ = nullptr, *noMatch_ = nullptr, *journal_ = nullptr,
                *act_ = nullptr;
    QString message_;
};
