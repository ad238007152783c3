#pragma once
// "Класс": a class's textbooks issued in September and taken back in May, pupil by pupil in the
// order of the class list. The librarian chooses the class and the titles (the books with copies
// in the учебный fund), then scans each pupil's copies; Enter on an empty field (or
// Page Down) moves to the next pupil. The class's inserts (вкладыши) are written to a PDF or
// printed, and at the year's end the class's debtors.

#include <QDialog>
#include <memory>

class CatalogueStore;
class LendingSession;
class LendingStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
struct LendingSettings;
struct Reader;

class ClassLendingDialog : public QDialog {
    Q_OBJECT
public:
    // Throws Exception when this connection may not lend.
    ClassLendingDialog(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings,
                       QWidget *parent);
    ~ClassLendingDialog() override;

    // Begins the round of the class chosen with the titles ticked; false (the reason shown) when
    // the class has no pupils or no title is ticked.
    bool Start();
    // What a scan and Enter in the scanner's field do: an empty one moves to the next pupil.
    void Scanned(const QString &text);
    void NextPupil();
    // The pupil whose copies are being scanned, or null before the round and after its end.
    const Reader *CurrentPupil() const;
    QStringList Answers() const;
    // The class's inserts to a new PDF, ODT or CSV; its debtors the same way.
    bool SaveInserts(const QString &path);
    bool SaveDebtors(const QString &path);
    bool PrintInserts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTitles();
    std::vector<qint64> chosenTitles() const;
    QString group() const;
    void showPupil();
    void issue(const QString &text);
    void takeBack(const QString &text);
    void answer(const QString &text, bool refused);
    bool save(const QString &path, bool debtors);
    void askSave(bool debtors);

    std::unique_ptr<LendingSession> session_;
    std::vector<qint64> pupils_; // reader ids, in class-list order
    std::vector<qint64> titles_; // the round's titles
    size_t current_ = 0;
    QComboBox *group_ = nullptr;
    QRadioButton *issueMode_ = nullptr, *returnMode_ = nullptr;
    QListWidget *titlesList_ = nullptr, *set_ = nullptr, *answers_ = nullptr;
    QLineEdit *scan_ = nullptr, *override_ = nullptr;
    QLabel *pupil_ = nullptr;
};
