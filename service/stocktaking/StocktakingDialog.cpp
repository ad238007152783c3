/*
 * Runs a check of the stock from one window: starts or resumes it, takes barcodes typed or loaded
 * from a file, and finishes with a report and, if copies are missing, a draft write-off. session_
 * carries the state: it is null when no check is in progress, and showState sets the controls, the
 * timer and the status text by it. Typed and loaded scans go through the session's Take, those of
 * other workstations through ReadNew, and the answers of both end in showAnswers. A refused start,
 * scan or finish calls openSession, which reads the state from the store again.
 */
#include "StocktakingDialog.h"

#include "catalogue/exchange/InputFile.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StocktakingStore.h"
#include "output/registers/RegisterWriters.h"
#include "output/registers/StocktakingReport.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "service/accounts/ActFields.h"
#include "service/accounts/WriteOffDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Проверка фонда");

// How often the window reads the scans of other workstations while nobody scans here.
constexpr int kRereadMilliseconds = 5000;
// How many answers the list shows, newest first.
constexpr int kShownAnswers = 1000;

// The active modal widget is preferred as owner, so that the question stands above the dialog
// being used and not behind it. Returns the button pressed, which callers compare with IDYES.
int askBox(const QString &text, unsigned style)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    return ShowMessageBox({text, kCaption, style, owner});
}

void showBox(const QString &text, unsigned style)
{
    ShowAccountsBox(kCaption, text, style);
}

// The choices of the scope box, in its order.
StocktakingScope scopeChosen(int index, const QString &place)
{
    // The numbers follow the order of addItems in build, and a change to one needs a change to the
    // other. For one place the fund is there only to reach the third member. Index 0, or -1 for no
    // choice, gives the default scope.
    switch (index) {
    case 1:
        return {StocktakingScope::Kind::OneFund, Fund::Main, {}};
    case 2:
        return {StocktakingScope::Kind::OneFund, Fund::Textbooks, {}};
    case 3:
        return {StocktakingScope::Kind::OnePlace, Fund::Main, place.trimmed()};
    default:
        return {};
    }
}

// Stamped on the scans made here and compared again in showAnswers, so both sides must take the
// name from this function.
QString workstation()
{
    return QSysInfo::machineHostName();
}

} // namespace

// The widgets must exist before openSession, because showState enables and fills them. The
// connection is kept beside the store for the write-off window opened after a check is finished.
StocktakingDialog::StocktakingDialog(TADOConnection &connection, QWidget *parent)
    : QDialog(parent), connection_(connection), store_(OpenCatalogueStore(connection))
{
    setObjectName(QStringLiteral("StocktakingDialog"));
    setWindowTitle(kCaption);
    build();
    openSession();
}

StocktakingDialog::~StocktakingDialog() = default;

void StocktakingDialog::build()
{
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("scopeBox"));
    scope_->addItems({QStringLiteral("весь фонд"), QStringLiteral("основной фонд"),
                      QStringLiteral("учебный фонд"), QStringLiteral("одно место")});
    scopePlace_ = new QLineEdit(this);
    scopePlace_->setObjectName(QStringLiteral("scopePlaceEdit"));
    scopePlace_->setPlaceholderText(QStringLiteral("абонемент, читальный зал, …"));
    start_ = new QPushButton(QStringLiteral("Начать проверку"), this);
    start_->setObjectName(QStringLiteral("startButton"));
    place_ = new QLineEdit(this);
    place_->setObjectName(QStringLiteral("placeEdit"));
    place_->setPlaceholderText(QStringLiteral("где сканируются книги (необязательно)"));
    scan_ = new QLineEdit(this);
    scan_->setObjectName(QStringLiteral("scanEdit"));
    scan_->setPlaceholderText(QStringLiteral("штрихкод экземпляра, Enter"));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    state_->setWordWrap(true);
    last_ = new QLabel(this);
    last_->setObjectName(QStringLiteral("lastAnswerLabel"));
    last_->setWordWrap(true);
    answers_ = new QListWidget(this);
    answers_->setObjectName(QStringLiteral("answersList"));
    load_ = new QPushButton(QStringLiteral("Загрузить файл сканера…"), this);
    load_->setObjectName(QStringLiteral("loadButton"));
    finish_ = new QPushButton(QStringLiteral("Закончить проверку…"), this);
    finish_->setObjectName(QStringLiteral("finishButton"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Push buttons in a QDialog are auto-default, so the Enter that ends each barcode would also
    // press one of them.
    for (QPushButton *button : {start_, load_, finish_, close})
        button->setAutoDefault(false);
    reread_ = new QTimer(this);
    // Only the interval is set here; showState starts and stops the timer together with the
    // session.
    reread_->setInterval(kRereadMilliseconds);

    connect(start_, &QPushButton::clicked, this,
            Guarded([this](bool) { Start(scopeChosen(scope_->currentIndex(), scopePlace_->text())); }));
    // Index 3 is "одно место", the only scope that needs a place; showState tests the same number.
    connect(scope_, &QComboBox::currentIndexChanged, this,
            [this](int index) { scopePlace_->setEnabled(index == 3); });
    connect(scan_, &QLineEdit::returnPressed, this, Guarded([this] { scanned(); }));
    connect(load_, &QPushButton::clicked, this, Guarded([this](bool) { askAndLoad(); }));
    connect(finish_, &QPushButton::clicked, this, Guarded([this](bool) { askAndFinish(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // ReadOtherScans catches Exception itself and writes it to a label, so a lost server does not
    // raise a box every five seconds.
    connect(reread_, &QTimer::timeout, this, [this] { ReadOtherScans(); });

    auto *starting = new QHBoxLayout;
    starting->addWidget(scope_);
    starting->addWidget(scopePlace_, 1);
    starting->addWidget(start_);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Новая проверка:"), starting);
    form->addRow(QStringLiteral("Место сканирования:"), place_);
    form->addRow(QStringLiteral("Штрихкод:"), scan_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(load_);
    buttons->addWidget(finish_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(state_);
    layout->addLayout(form);
    layout->addWidget(last_);
    layout->addWidget(answers_, 1);
    layout->addLayout(buttons);
    resize(720, 520);
    // The items were added before the signal was connected, so the first choice has not switched
    // this field off.
    scopePlace_->setEnabled(false);
}

// Goes on with the stocktaking in progress, when there is one.
void StocktakingDialog::openSession()
{
    // Dropped before the store is asked, so that an exception below leaves no outdated session in
    // use.
    session_.reset();
    const std::optional<Stocktaking> latest = store_->Stocktaking().Latest();
    // A finished check that happens to be the latest counts as none: the window then offers to
    // start a new one.
    if (latest && !latest->finished)
        session_ = std::make_unique<StocktakingSession>(*store_);
    showState();
}

// Has to be called after each change of session_, since nothing else brings the controls and the
// timer into line with it. A check in progress locks the scope and the start button; without one,
// scanning, loading and finishing are locked.
void StocktakingDialog::showState()
{
    const bool open = session_ != nullptr;
    for (QWidget *widget : std::initializer_list<QWidget *>{scope_, start_})
        widget->setEnabled(!open);
    scopePlace_->setEnabled(!open && scope_->currentIndex() == 3);
    for (QWidget *widget : std::initializer_list<QWidget *>{place_, scan_, load_, finish_})
        widget->setEnabled(open);
    if (open) {
        // The focus goes to the barcode field because a scanner types like a keyboard, into
        // whatever has the focus.
        reread_->start();
        scan_->setFocus();
    } else {
        reread_->stop();
    }
    state_->setText(progressText());
}

QString StocktakingDialog::Status() const
{
    return state_->text();
}

QString StocktakingDialog::progressText() const
{
    if (!session_)
        return QStringLiteral(
            "Проверка фонда не идёт. Выберите, что проверять, и нажмите «Начать проверку».");
    const Stocktaking &current = session_->Current();
    // Each arg call fills the lowest-numbered markers left, so the calls must keep the order of
    // the numbers; the two-argument call fills %2 and %3 together.
    return QStringLiteral("Идёт проверка фонда № %1 (%2), начатая %3: сканирований — %4; найдено %5 из %6 "
                          "экземпляров.")
        .arg(current.id)
        .arg(ScopeText(current.scope), RegisterDate(current.started))
        .arg(session_->Scans())
        .arg(session_->FoundCopies())
        .arg(session_->ExpectedCopies());
}

// Returns true once the check is stored and opened. StartStocktaking only writes to the store; the
// session itself is made by openSession.
bool StocktakingDialog::Start(const StocktakingScope &scope)
{
    // scopeChosen has trimmed the place, so a field of spaces is refused here too.
    if (scope.kind == StocktakingScope::Kind::OnePlace && scope.place.isEmpty()) {
        showBox(QStringLiteral("Укажите место, экземпляры которого проверяются; проверка не начата."),
                MB_OK | MB_ICONINFORMATION);
        return false;
    }
    try {
        StartStocktaking(*store_, QDate::currentDate(), scope);
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        // The store may hold a check begun at another workstation; reading it again lets this
        // window join that one.
        openSession();
        return false;
    }
    // Reached only on success, so a refused start keeps the earlier answers on screen. The
    // scanning place is taken from the scope: filled for a check of one place, and emptied for the
    // others.
    answers_->clear();
    last_->clear();
    place_->setText(scope.place);
    openSession();
    return true;
}

QString StocktakingDialog::scanPlace() const
{
    return place_->text().trimmed();
}

// Takes answers oldest first and is the one way into the list, for typed, loaded and foreign scans
// alike. An empty batch leaves the list and the last answer alone but still refreshes the progress
// text.
void StocktakingDialog::showAnswers(const std::vector<StocktakingSession::Answer> &answers)
{
    // A hand scanner's file of a whole fund answers thousands of scans at once: the list keeps the
    // newest, the report has them all.
    const size_t first = answers.size() > size_t(kShownAnswers) ? answers.size() - kShownAnswers : 0;
    bool beep = false;
    // With 2500 answers first is 1500, so items 1500 to 2499 are shown; with 1000 or fewer it is
    // 0, and the comparison made first keeps the unsigned subtraction from wrapping.
    for (size_t i = first; i < answers.size(); ++i) {
        const StocktakingSession::Answer &each = answers[i];
        QString text = each.answer.Text();
        // Only scans from elsewhere carry the workstation's name, so the librarian can tell them
        // from the books in hand.
        if (each.scan.workstation != workstation())
            text = QStringLiteral("[%1] %2").arg(each.scan.workstation, text);
        // Inserting each at the top while going from old to new leaves the newest first.
        answers_->insertItem(0, text);
        // Only remembered here, so that a batch with many bad answers beeps once after the loop.
        beep = beep || each.answer.outcome != ScanOutcome::InPlace;
        last_->setText(text);
    }
    // takeItem gives up the list's ownership, so the item has to be deleted here. With 1000 rows
    // shown and 3 added, the count is 1003 and the three oldest go.
    while (answers_->count() > kShownAnswers)
        delete answers_->takeItem(answers_->count() - 1);
    if (beep)
        QApplication::beep();
    state_->setText(progressText());
}

// Returns the text of the last answer, or an empty string when no check is open, the barcode is
// blank or the session refused the scan.
QString StocktakingDialog::Scan(const QString &typed)
{
    const QString text = typed.trimmed();
    if (!session_ || text.isEmpty())
        return {};
    // The time is in UTC, so stamps from different workstations do not depend on their time zones.
    // The place is read for each scan and can be changed between books.
    const StocktakingScan scan{text, QDateTime::currentDateTimeUtc(), workstation(), scanPlace()};
    std::vector<StocktakingSession::Answer> answers;
    try {
        answers = session_->Take({scan});
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        // The check may have been finished elsewhere meanwhile; reading the store again then locks
        // the scanning controls.
        openSession();
        return {};
    }
    showAnswers(answers);
    return answers.empty() ? QString() : answers.back().answer.Text();
}

void StocktakingDialog::scanned()
{
    const QString typed = scan_->text();
    // Cleared before the scan is handled, so that the next barcode starts in an empty field
    // whatever the answer to this one.
    scan_->clear();
    Scan(typed);
}

// Returns how many scans the file gave, or -1 when no check is open or the file was refused. The
// whole file goes to the session in one Take call.
int StocktakingDialog::LoadScannerFile(const QString &path)
{
    if (!session_)
        return -1;
    std::vector<StocktakingScan> scans;
    try {
        const QByteArray text = ReadInputFile(path);
        // A copy: a place typed in the window replaces the scope's place for the scans of this
        // file, while the scope of the check itself stays as it was.
        StocktakingScope scope = session_->Current().scope;
        if (!scanPlace().isEmpty()) {
            scope.kind = StocktakingScope::Kind::OnePlace;
            scope.place = scanPlace();
        }
        scans = ScansFromFile(text, QDateTime::currentDateTimeUtc(), workstation(), scope);
        // Thrown before Take, so a file without barcodes adds nothing, and shown by the same
        // handler as an unreadable file.
        if (scans.empty())
            throw Exception(QStringLiteral("В файле %1 нет ни одного штрихкода; ничего не сохранено.")
                                .arg(QDir::toNativeSeparators(path)));
        const std::vector<StocktakingSession::Answer> answers = session_->Take(scans);
        // Must come before the summary below, because showAnswers writes each answer into the same
        // label.
        showAnswers(answers);
        // Counts over all answers, not just the thousand shown: 120 answers with 117 in place are
        // reported as 3. The cast keeps the subtraction signed.
        const auto inPlace = std::count_if(answers.begin(), answers.end(), [](const auto &each) {
            return each.answer.outcome == ScanOutcome::InPlace;
        });
        last_->setText(
            QStringLiteral("Из файла %1 сохранено сканирований: %2; не «на месте» из них: %3 (они в "
                           "списке и в отчёте).")
                .arg(QDir::toNativeSeparators(path))
                .arg(scans.size())
                .arg(qint64(answers.size()) - inPlace));
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        return -1;
    }
    return int(scans.size());
}

void StocktakingDialog::askAndLoad()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Файл ручного сканера"), QString(),
                                                      QStringLiteral("Текст (*.txt *.csv);;Все файлы (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty())
        LoadScannerFile(path);
}

// Called by the timer and once more by Finish. Without a session it does nothing.
void StocktakingDialog::ReadOtherScans()
{
    if (!session_)
        return;
    try {
        showAnswers(session_->ReadNew());
    } catch (const Exception &refused) {
        // A server out of reach for a moment: the next look tries again.
        last_->setText(
            QStringLiteral("Сканирования других рабочих мест не прочитаны: %1").arg(refused.Message()));
    }
}

// Returns true once the check is finished in the store, even if the report could not be written
// afterwards. The report's name is checked first because finishing closes the check to further
// scans, and a bad name should cost nothing.
bool StocktakingDialog::Finish(const QString &reportPath)
{
    if (!session_)
        return false;
    const std::optional<RegisterFormat> format = RegisterFormatOf(reportPath);
    if (!format) {
        showBox(QStringLiteral("Имя файла отчёта должно оканчиваться на .pdf, .odt или .csv; проверка не "
                               "закончена."),
                MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (QFileInfo::exists(reportPath)) {
        showBox(QStringLiteral("Файл %1 уже есть; выберите другое имя. Проверка не закончена.")
                    .arg(QDir::toNativeSeparators(reportPath)),
                MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Brings the found and expected counts in the window up to date before the librarian is asked
    // to decide.
    ReadOtherScans();
    if (askBox(QStringLiteral("Закончить проверку фонда? Найденным экземплярам будет поставлена сегодняшняя "
                              "дата проверки, и сканировать в эту проверку больше будет нельзя."),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    StocktakingOutcome outcome;
    try {
        outcome = FinishStocktaking(*store_, QDate::currentDate());
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        openSession();
        return false;
    }
    // The check is closed in the store, so the session goes first and showState then stops the
    // timer and locks scanning. Its text about no check being in progress is replaced just below,
    // which is why the result is written after it.
    session_.reset();
    showState();
    const CopyTotals &missing = outcome.result.notFoundTotals;
    state_->setText(
        QStringLiteral("Проверка фонда № %1 закончена: найдено экземпляров — %2, не найдено — %3 на "
                       "сумму %4 руб.")
            .arg(outcome.stocktaking.id)
            .arg(outcome.result.found.size())
            .arg(missing.Copies())
            .arg(MoneyReaderText(missing.Sum())));
    // A try of its own: the check is already finished and cannot be taken back by a failed report,
    // so the failure is only shown, with the command that writes the report later.
    try {
        WriteRegister(StocktakingDocument(outcome.stocktaking, outcome.result, *format), reportPath, *format);
        last_->setText(QStringLiteral("Отчёт записан в файл %1.").arg(QDir::toNativeSeparators(reportPath)));
    } catch (const Exception &refused) {
        showBox(QStringLiteral("Проверка закончена, но отчёт не записан: %1\nЗапишите его командой "
                               "tomariy-catalogue stocktake КАТАЛОГ report ФАЙЛ.")
                    .arg(refused.Message()),
                MB_OK | MB_ICONERROR);
    }
    // Offered whether or not the report was written, since the act is made from the outcome and
    // not from the file.
    offerDraftAct(outcome);
    return true;
}

void StocktakingDialog::offerDraftAct(const StocktakingOutcome &outcome)
{
    const CopyTotals &missing = outcome.result.notFoundTotals;
    // With every copy found there is nothing to write off, and no question is asked.
    if (missing.Copies() == 0)
        return;
    if (askBox(QStringLiteral("Не найдено экземпляров: %1 на сумму %2 руб. Составить акт списания по причине "
                              "«утрата»? Акт откроется в окне «Списание», где его можно проверить.")
                   .arg(missing.Copies())
                   .arg(MoneyReaderText(missing.Sum())),
               MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Given this window's parent and not the window itself, so that closing the check does not
    // destroy the act still being edited.
    draft_ = new WriteOffDialog(connection_, LostCopiesWriteOff(outcome.result, QDate::currentDate()),
                                parentWidget());
    draft_->setAttribute(Qt::WA_DeleteOnClose);
    // The act deletes itself on closing; clearing the pointer makes DraftAct return null from then
    // on. With this window as context, the connection ends if the window is destroyed first.
    connect(draft_, &QObject::destroyed, this, [this] { draft_ = nullptr; });
    draft_->show();
}

WriteOffDialog *StocktakingDialog::DraftAct() const
{
    return draft_;
}

void StocktakingDialog::askAndFinish()
{
    // The dialog's own question about replacing a file is switched off because Finish refuses a
    // name that exists, so agreeing to it would have no effect.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Отчёт о проверке фонда"), QStringLiteral("Проверка фонда.pdf"),
        QStringLiteral("PDF (*.pdf);;ODT (*.odt);;CSV (*.csv)"), nullptr,
        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        Finish(path);
}
