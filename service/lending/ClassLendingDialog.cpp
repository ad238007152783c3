/*
 * Leads a class through a round of issuing or taking back textbooks. Start fixes the ticked titles
 * and the pupils' ids, and from then on each scan passes through Scanned, which moves on, issues
 * or takes back according to the text and the mode button, then redraws the pupil's list. The
 * rules are decided outside the window: a decision is made from the session's index, stored
 * through the session, and the outcome put at the top of the answers. The place in the round is
 * current_, an index into pupils_ that equals its size once the class is done. Storing or
 * reloading can replace the snapshot behind the index, so the window keeps ids between calls and
 * looks readers up again.
 */
#include "ClassLendingDialog.h"

#include "LendingSession.h"
#include "RefusalSound.h"
#include "catalogue/accounts/Fund.h"
#include "catalogue/lending/ClassLending.h"
#include "output/registers/LendingDocuments.h"
#include "output/registers/RegisterWriters.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "service/accounts/DocumentPrint.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Класс");

// The scanner ends a code with Enter, and in a QDialog Enter in a line edit also clicks an
// auto-default button; turning that off keeps a scan from pressing one. Without a focus policy a
// mouse click leaves the keyboard in the scanner's field.
QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(objectName);
    made->setAutoDefault(false);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

// The number is printed even when the copy or its book is not in the index; the title is then
// empty, as in «инв. № 15 «»».
QString copyText(const LendingIndex &index, qint64 inventory)
{
    const Copy *copy = index.CopyOf(inventory);
    const RegisterBook *book = copy ? index.BookOf(*copy) : nullptr;
    return QStringLiteral("инв. № %1 «%2»").arg(inventory).arg(book ? book->title : QString());
}

} // namespace

ClassLendingDialog::ClassLendingDialog(CatalogueStore &store, LendingStore &lending,
                                       const LendingSettings &settings, QWidget *parent)
    : QDialog(parent), session_(std::make_unique<LendingSession>(store, lending, settings))
{
    setObjectName(QStringLiteral("ClassLendingDialog"));
    setWindowTitle(kCaption);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("groupBox"));
    // Filled before currentIndexChanged is connected below: the first item added becomes current,
    // and fillTitles would then run while titlesList_ is still null. The constructor calls
    // fillTitles itself at its end instead.
    group_->addItems(ReaderGroups(session_->Index()));
    issueMode_ = new QRadioButton(QStringLiteral("Выдача"), this);
    issueMode_->setObjectName(QStringLiteral("issueMode"));
    // The two mode buttons share a parent, so Qt makes them exclude each other; the code therefore
    // tests just one of them at a time.
    issueMode_->setChecked(true);
    returnMode_ = new QRadioButton(QStringLiteral("Возврат"), this);
    returnMode_->setObjectName(QStringLiteral("returnMode"));
    titlesList_ = new QListWidget(this);
    titlesList_->setObjectName(QStringLiteral("titlesList"));
    pupil_ = new QLabel(QStringLiteral("Выберите класс и учебники, затем «Начать»."), this);
    pupil_->setObjectName(QStringLiteral("pupilLabel"));
    set_ = new QListWidget(this);
    set_->setObjectName(QStringLiteral("setList"));
    set_->setFocusPolicy(Qt::NoFocus);
    scan_ = new QLineEdit(this);
    scan_->setObjectName(QStringLiteral("scanEdit"));
    scan_->setPlaceholderText(QStringLiteral("штрихкод учебника, Enter; пустой Enter — следующий ученик"));
    override_ = new QLineEdit(this);
    override_->setObjectName(QStringLiteral("overrideEdit"));
    override_->setPlaceholderText(QStringLiteral("причина выдачи при просроченной книге"));
    answers_ = new QListWidget(this);
    answers_->setObjectName(QStringLiteral("answersList"));
    answers_->setFocusPolicy(Qt::NoFocus);
    auto *start = button(QStringLiteral("Начать"), QStringLiteral("startButton"), this);
    auto *next = button(QStringLiteral("Следующий ученик (PgDn)"), QStringLiteral("nextButton"), this);
    auto *inserts = button(QStringLiteral("Вкладыши в файл…"), QStringLiteral("insertsButton"), this);
    auto *print = button(QStringLiteral("Печать вкладышей…"), QStringLiteral("printButton"), this);
    auto *debtors = button(QStringLiteral("Задолжники класса…"), QStringLiteral("debtorsButton"), this);
    auto *close = button(QStringLiteral("Закрыть"), QStringLiteral("closeButton"), this);
    connect(group_, &QComboBox::currentIndexChanged, this, Guarded([this](int) { fillTitles(); }));
    connect(start, &QPushButton::clicked, this, Guarded([this](bool) { Start(); }));
    connect(next, &QPushButton::clicked, this, Guarded([this](bool) { NextPupil(); }));
    // The field is emptied before the scan is handled, so the next code starts from an empty field
    // even when handling this one fails.
    connect(scan_, &QLineEdit::returnPressed, this, Guarded([this] {
                const QString text = scan_->text();
                scan_->clear();
                Scanned(text);
            }));
    scan_->installEventFilter(this);
    // Enter here stores nothing: the reason is read when the next copy is scanned, so the focus
    // simply goes back to the scanner.
    connect(override_, &QLineEdit::returnPressed, this, [this] { scan_->setFocus(); });
    connect(inserts, &QPushButton::clicked, this, Guarded([this](bool) { askSave(false); }));
    connect(print, &QPushButton::clicked, this, Guarded([this](bool) { PrintInserts(); }));
    connect(debtors, &QPushButton::clicked, this, Guarded([this](bool) { askSave(true); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Класс:"), this));
    choice->addWidget(group_);
    choice->addWidget(issueMode_);
    choice->addWidget(returnMode_);
    choice->addStretch();
    choice->addWidget(start);
    auto *documents = new QHBoxLayout;
    documents->addWidget(inserts);
    documents->addWidget(print);
    documents->addWidget(debtors);
    documents->addStretch();
    documents->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(new QLabel(QStringLiteral("Учебники класса:"), this));
    layout->addWidget(titlesList_);
    layout->addWidget(pupil_);
    layout->addWidget(set_);
    layout->addWidget(scan_);
    layout->addWidget(override_);
    layout->addWidget(next);
    layout->addWidget(answers_, 1);
    layout->addLayout(documents);
    resize(680, 720);
    fillTitles();
}

// Defined here because the header only declares LendingSession, and unique_ptr needs the complete
// type to delete it.
ClassLendingDialog::~ClassLendingDialog() = default;

QString ClassLendingDialog::group() const
{
    return group_->currentText();
}

void ClassLendingDialog::fillTitles()
{
    // The titles the учебный fund holds copies of, each ticked when the class's pupils have it.
    const LendingIndex &index = session_->Index();
    // A title usually has many copies; gathering book keys in a set first lists it once, however
    // many copies it has. Copies with an act are passed over, so a title whose textbook copies all
    // have one does not appear.
    QSet<qint64> keys;
    for (const Copy &copy : index.Snapshot().accounts.copies)
        if (copy.fund == Fund::Textbooks && !copy.act)
            keys.insert(copy.book);
    std::vector<const RegisterBook *> books;
    for (const RegisterBook &book : index.Snapshot().accounts.books)
        if (keys.contains(book.key))
            books.push_back(&book);
    // Sorted through pointers into the snapshot, which are used only inside this call. QString's <
    // compares character codes, so capitals come before small letters and the locale plays no
    // part.
    std::sort(books.begin(), books.end(),
              [](const RegisterBook *a, const RegisterBook *b) { return a->title < b->title; });
    titlesList_->clear();
    for (const RegisterBook *book : books) {
        auto *item = new QListWidgetItem(AuthorAndTitle(*book), titlesList_);
        // The key travels with the row, so chosenTitles reads the choice back from the list
        // without relying on the title's text or position.
        item->setData(Qt::UserRole, book->key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The keys come in row order, which is the title order fillTitles gave the list.
std::vector<qint64> ClassLendingDialog::chosenTitles() const
{
    std::vector<qint64> keys;
    for (int row = 0; row < titlesList_->count(); ++row)
        if (titlesList_->item(row)->checkState() == Qt::Checked)
            keys.push_back(titlesList_->item(row)->data(Qt::UserRole).toLongLong());
    return keys;
}

// Takes the round's titles and pupils from the controls once; ticks changed later do not affect
// the round until Start is called again.
bool ClassLendingDialog::Start()
{
    titles_ = chosenTitles();
    // Titles are demanded for issuing alone: a return is decided by the scanned copy and needs no
    // list of titles.
    if (issueMode_->isChecked() && titles_.empty()) {
        ShowMessageBox({QStringLiteral("Отметьте учебники, которые получает класс."), kCaption,
                        MB_OK | MB_ICONINFORMATION, this});
        return false;
    }
    pupils_.clear();
    // Ids are kept rather than the Reader pointers, which would dangle once the session reads its
    // data again in the middle of a round.
    for (const Reader *pupil : ClassPupils(session_->Index(), group()))
        pupils_.push_back(pupil->id);
    // With pupils_ left empty CurrentPupil gives null, so a scan after this refusal is answered
    // with the request to choose a class.
    if (pupils_.empty()) {
        ShowMessageBox({QStringLiteral("В классе «%1» нет читателей.").arg(group()), kCaption,
                        MB_OK | MB_ICONINFORMATION, this});
        return false;
    }
    current_ = 0;
    answers_->clear();
    showPupil();
    scan_->setFocus();
    return true;
}

bool ClassLendingDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Page Down in the scanner's field moves on as an empty Enter does, without leaving the field.
    if (watched == scan_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_PageDown) {
        // Guarded here because this runs inside Qt's event delivery, which exceptions must not
        // pass through; the other calls of NextPupil come through guarded slots.
        RunGuarded([this] { NextPupil(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The one test of whether a round is going on: an empty pupils_ and a finished class both fail the
// comparison. The pointer belongs to the present snapshot, so it must not be held across Store or
// Reload.
const Reader *ClassLendingDialog::CurrentPupil() const
{
    return current_ < pupils_.size() ? session_->Index().ReaderOf(pupils_[current_]) : nullptr;
}

QStringList ClassLendingDialog::Answers() const
{
    QStringList texts;
    for (int row = 0; row < answers_->count(); ++row)
        texts.append(answers_->item(row)->text());
    return texts;
}

void ClassLendingDialog::NextPupil()
{
    // The increment happens only while a pupil is left, so current_ stops at the size and the
    // closing answer is given once. With 25 pupils, the call at current_ 24 makes it 25 and
    // announces the end; a further call changes nothing and adds no answer.
    if (current_ < pupils_.size() && ++current_ == pupils_.size())
        answer(QStringLiteral("Класс %1 пройден: учеников %2.").arg(group()).arg(pupils_.size()), false);
    // A reason written for one pupil must not excuse an issue to the next.
    override_->clear();
    showPupil();
    scan_->setFocus();
}

// Rebuilds the pupil's line and list from the index and the mode button as they are now, so it has
// to be called again after whatever changes the loans or the place in the round.
void ClassLendingDialog::showPupil()
{
    set_->clear();
    const Reader *pupil = CurrentPupil();
    if (!pupil) {
        pupil_->setText(
            pupils_.empty()
                ? QStringLiteral("Выберите класс и учебники, затем «Начать».")
                : QStringLiteral("Класс %1 пройден: учеников %2.").arg(group()).arg(pupils_.size()));
        return;
    }
    pupil_->setText(
        QStringLiteral("%1 (%2 из %3)").arg(FullName(*pupil)).arg(current_ + 1).arg(pupils_.size()));
    const LendingIndex &index = session_->Index();
    // For returns the list shows all the pupil's open loans, not just the round's titles, since
    // any copy may be handed in.
    if (returnMode_->isChecked()) {
        for (const Loan *loan : index.OpenLoansOf(pupil->id))
            new QListWidgetItem(QStringLiteral("на руках: %1").arg(copyText(index, loan->copy)), set_);
        if (set_->count() == 0)
            new QListWidgetItem(QStringLiteral("всё сдано"), set_);
        return;
    }
    // set.books and set.loans run in parallel: entry i of loans is the loan of book i, or null
    // when the pupil does not have it, which chooses between the ✓ and the — line.
    const PupilSet set = PupilSetOf(index, *pupil, titles_);
    for (size_t i = 0; i < set.books.size(); ++i) {
        const RegisterBook *book = index.Accounts().Book(set.books[i]);
        const QString title = book ? book->title : QString();
        new QListWidgetItem(set.loans[i]
                                ? QStringLiteral("✓ %1: инв. № %2").arg(title).arg(set.loans[i]->copy)
                                : QStringLiteral("— %1: не выдан").arg(title),
                            set_);
    }
}

void ClassLendingDialog::Scanned(const QString &typed)
{
    const QString text = typed.trimmed();
    // The focus is set before the branches, so whichever way the scan ends the next one lands in
    // this field.
    scan_->setFocus();
    if (text.isEmpty()) {
        NextPupil();
        return;
    }
    // issue and takeBack dereference CurrentPupil without a test and rely on this check.
    if (!CurrentPupil()) {
        SoundRefusal();
        answer(QStringLiteral("Сначала выберите класс и нажмите «Начать»."), true);
        return;
    }
    if (returnMode_->isChecked())
        takeBack(text);
    else
        issue(text);
    // Redrawn after refusals too, because a failed store reloads the data and the pupil's loans
    // may have changed.
    showPupil();
}

// Puts one copy to DecideClassCopy, which may answer with a return as well as an issue; both are
// stored the same way and differ in the answer's wording. Other outcomes store nothing and show
// the decision's reason.
void ClassLendingDialog::issue(const QString &text)
{
    const Reader &pupil = *CurrentPupil();
    const CopyDecision decision = DecideClassCopy(session_->Index(), session_->Settings(), pupil, titles_,
                                                  text, session_->Today(), override_->text());
    if (decision.kind == CopyDecision::Kind::Issue || decision.kind == CopyDecision::Kind::Return) {
        // Named before it is stored: a graduate's leaving reads everything again.
        const QString name = ShortName(pupil);
        try {
            // The index is asked for again after Store, and the answer is built from the stored
            // loan, not from the pupil reference taken before it.
            const Loan stored = session_->Store(decision);
            answer(decision.kind == CopyDecision::Kind::Issue
                       ? QStringLiteral("Выдано %1: %2, до %3.")
                             .arg(name, copyText(session_->Index(), stored.copy), RegisterDate(stored.due))
                       : QStringLiteral("Возвращено %1: %2.")
                             .arg(name, copyText(session_->Index(), stored.copy)),
                   false);
            // Cleared only once the copy is stored; after a refusal or a failed store the reason
            // stays for the repeated scan.
            override_->clear();
        } catch (const Exception &refused) {
            SoundRefusal();
            answer(QStringLiteral("Не сохранено: %1 Данные перечитаны.").arg(refused.Message()), true);
            session_->Reload();
        }
        return;
    }
    SoundRefusal();
    answer(decision.reason, true);
}

// DecideReturn is given no pupil, so a copy lent to somebody else is accepted too. The answer then
// names the reader it was lent to, which shows that books were swapped.
void ClassLendingDialog::takeBack(const QString &text)
{
    const CopyDecision decision = DecideReturn(session_->Index(), text, session_->Today());
    if (decision.kind != CopyDecision::Kind::Return) {
        SoundRefusal();
        answer(decision.reason, true);
        return;
    }
    // The name is made into text before Store, since holder points into a snapshot that storing
    // can replace.
    const Reader *holder = session_->Index().ReaderOf(decision.loan.reader);
    const QString whose = holder && holder->id != CurrentPupil()->id
                              ? QStringLiteral(" (числился за %1)").arg(ShortName(*holder))
                              : QString();
    try {
        session_->Store(decision);
        answer(QStringLiteral("Сдан %1%2.").arg(copyText(session_->Index(), decision.loan.copy), whose),
               false);
    } catch (const Exception &refused) {
        SoundRefusal();
        answer(QStringLiteral("Не сохранено: %1 Данные перечитаны.").arg(refused.Message()), true);
        session_->Reload();
    }
}

// The item is created without a list because passing one would append it at the bottom; insertItem
// at row 0 puts the newest on top and gives the list ownership.
void ClassLendingDialog::answer(const QString &text, bool refused)
{
    auto *item = new QListWidgetItem(text);
    if (refused)
        item->setForeground(Qt::red);
    answers_->insertItem(0, item);
}

bool ClassLendingDialog::save(const QString &path, bool debtors)
{
    // The ending of the file's name alone chooses the format; an unknown one stops here, before
    // anything is built or written.
    const std::optional<RegisterFormat> format = RegisterFormatOf(path);
    if (!format) {
        ShowMessageBox(
            {QStringLiteral("Имя файла должно оканчиваться на .pdf, .odt или .csv; файл не записан."),
             kCaption, MB_OK | MB_ICONINFORMATION, this});
        return false;
    }
    // Building and writing are guarded together, and the answer comes after WriteRegister, so a
    // failed write is never reported as a saved file.
    return RunGuarded([&] {
        const LendingIndex &index = session_->Index();
        const QDate today = session_->Today();
        const RegisterDocument document =
            debtors
                ? DebtorsDocument(index, ClassDebtors(index, group(), today), group(), today, *format)
                : ClassInsertDocument(index, group(), titles_.empty() ? chosenTitles() : titles_, *format);
        WriteRegister(document, path, *format);
        answer(QStringLiteral("Записан файл %1 (виден только вам).").arg(QDir::toNativeSeparators(path)),
               false);
    });
}

bool ClassLendingDialog::SaveInserts(const QString &path)
{
    return save(path, false);
}

bool ClassLendingDialog::SaveDebtors(const QString &path)
{
    return save(path, true);
}

bool ClassLendingDialog::PrintInserts()
{
    // Stays false both when PrintDocument returns no printer and when an exception ends the
    // guarded part.
    bool printed = false;
    RunGuarded([&] {
        const QString title = QStringLiteral("Вкладыши %1").arg(group());
        const RegisterDocument document = ClassInsertDocument(
            session_->Index(), group(), titles_.empty() ? chosenTitles() : titles_, RegisterFormat::Pdf);
        if (const std::optional<QString> printer = PrintDocument(document, title, this)) {
            answer(QStringLiteral("«%1» отправлены на принтер %2.").arg(title, *printer), false);
            printed = true;
        }
    });
    activateWindow(); // after the print dialog, the next scan comes here
    scan_->setFocus();
    return printed;
}

void ClassLendingDialog::askSave(bool debtors)
{
    const QString name = debtors ? QStringLiteral("Задолжники %1.pdf").arg(group())
                                 : QStringLiteral("Вкладыши %1.pdf").arg(group());
    const QString path = QFileDialog::getSaveFileName(
        this, kCaption, QDir::home().filePath(name), QStringLiteral("PDF (*.pdf);;ODT (*.odt);;CSV (*.csv)"),
        nullptr, QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // An empty path means the dialog was cancelled; the focus still goes back to the scanner
    // below.
    if (!path.isEmpty())
        save(path, debtors);
    activateWindow(); // after the file dialog, the next scan comes here
    scan_->setFocus();
}
