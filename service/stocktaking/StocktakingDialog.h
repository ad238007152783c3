#pragma once
// "Проверка фонда": the stocktaking at a workstation. It begins one (the whole fund, one fund or
// one place) or goes on with the one in progress; each scan (the scanner's digits and Enter) is
// stored at once and answered with the book's author and title and its outcome, newest on top,
// with a beep for anything but "на месте"; a hand scanner's file joins the same stocktaking; the
// scans of other workstations are read in before each answer and every few seconds. Finishing
// saves the report and offers the copies not found as a draft act of утрата.

#include "catalogue/store/StoredStocktaking.h"

#include <QDialog>
#include <memory>

class CatalogueStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class TADOConnection;
class WriteOffDialog;

class StocktakingDialog : public QDialog {
    Q_OBJECT
public:
    StocktakingDialog(TADOConnection &connection, QWidget *parent);
    ~StocktakingDialog() override;

    // Begins a stocktaking of `scope`; false (the reason in a box) when it is refused.
    bool Start(const StocktakingScope &scope);
    // Stores the scan `typed` and shows its answer (with any other workstation's scans stored
    // meanwhile); the answer's text, or empty when nothing was stored (the reason shown).
    QString Scan(const QString &typed);
    // Adds the barcodes of a hand scanner's file; how many were stored, or -1 (a box) when none.
    int LoadScannerFile(const QString &path);
    // Reads the scans other workstations stored since the last look.
    void ReadOtherScans();
    // Finishes the stocktaking once the librarian agrees, writes the report to `reportPath`
    // (PDF, ODT or CSV by its name), and offers the copies not found as a draft act. False when
    // nothing was finished.
    bool Finish(const QString &reportPath);

    // What the window says of the stocktaking: in progress with its counts, or how the last
    // one finished.
    QString Status() const;
    QListWidget *Answers() const { return answers_; }
    // The write-off window of the draft act, while it is open.
    WriteOffDialog *DraftAct() const;

private:
    void build();
    void openSession();
    void showState();
    QString progressText() const;
    void showAnswers(const std::vector<StocktakingSession::Answer> &answers);
    void scanned();
    void askAndLoad();
    void askAndFinish();
    void offerDraftAct(const StocktakingOutcome &outcome);
    QString scanPlace() const;

    TADOConnection &connection_;
    std::unique_ptr<CatalogueStore> store_;
    std::unique_ptr<StocktakingSession> session_;
    QComboBox *scope_ = nullptr;
    QLineEdit *scopePlace_ = nullptr, *place_ = nullptr, *scan_ = nullptr;
    QPushButton *start_ = nullptr, *load_ = nullptr, *finish_ = nullptr;
    QLabel *state_ = nullptr, *last_ = nullptr;
    QListWidget *answers_ = nullptr;
    QTimer *reread_ = nullptr;
    WriteOffDialog *draft_ = nullptr;
};
