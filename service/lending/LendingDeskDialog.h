#pragma once
// "Выдача и возврат": the desk at a scanner. A reader's card (or a surname typed and a reader
// chosen) puts the reader at the desk with what they have, the overdue in red, and how many
// more they may take; each book scanned then goes out, comes back, or is refused with a sound
// and the reason, the newest answer on top. A reason typed in "Причина" lends despite a limit or
// an overdue book on the next scan of the same book, and is kept with the loan. The focus stays
// in the scanner's field.

#include <QDialog>
#include <memory>

class CatalogueStore;
class LendingSession;
class LendingStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct CopyDecision;
struct LendingSettings;
struct Reader;

class LendingDeskDialog : public QDialog {
    Q_OBJECT
public:
    // Throws Exception when this connection may not lend.
    LendingDeskDialog(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings,
                      QWidget *parent);
    ~LendingDeskDialog() override;

    // What a scan (or a surname typed) and Enter in the scanner's field do.
    void Scanned(const QString &text);
    // The reader at the desk, or null.
    const Reader *CurrentReader() const;
    // The answers shown, newest first.
    QStringList Answers() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(qint64 readerId);
    void chooseFound();
    void offerReaders(const QString &typed);
    void decideCopy(const QString &text);
    void storeDecision(const CopyDecision &decision);
    void answer(const QString &text, bool refused);
    void showReader();
    void replaceLost();
    void backToScanner();

    std::unique_ptr<LendingSession> session_;
    qint64 readerId_ = 0;
    QString offeredFor_; // the surname typed whose readers the list offers
    QLineEdit *scan_ = nullptr, *override_ = nullptr;
    QLabel *reader_ = nullptr, *mayTake_ = nullptr;
    QListWidget *found_ = nullptr, *loans_ = nullptr, *answers_ = nullptr;
    QPushButton *lost_ = nullptr;
};
