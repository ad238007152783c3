// "Класс" driven in a real X server: 7А's textbooks issued pupil by pupil in the class list's
// order by a scanner (an empty Enter moving on), the refusals sounded, the inserts written a
// page a pupil; and the same window taking the books back and listing who still owes.

#include "LendingFixture.h"
#include "ServiceTestSupport.h"
#include "XServer.h"
#include "platform/application/TApplication.h"
#include "service/lending/ClassLendingDialog.h"
#include "service/lending/RefusalSound.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// init gives each run a new fixture and a beep count of zero; startRound then builds the window,
// so it must come before anything that reads window_. Results are read in four places: the newest
// answer, the pupil whose turn it is, the refusal sounds counted and the fixture's loans. The
// expected loan counts include the three loans the fixture starts with.
class ClassWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void issueRound_data();
    void issueRound();
    void takeBackAndDebtors();

private:
    // Opens the window for 7А with both textbooks ticked, in the mode named, and starts.
    void startRound(const char *mode);
    // Gives the current pupil as a surname that a data row can state. CurrentPupil() is null once
    // the class list is finished, and a fixed marker stands for that.
    QString pupil() const
    {
        return window_->CurrentPupil() ? window_->CurrentPupil()->surname : QStringLiteral("<none>");
    }

    // Declared before the window and so destroyed after it, because the window is built over this
    // fixture's store, lending and settings.
    std::unique_ptr<LendingFixture> library_;
    std::unique_ptr<BoxRecorder> boxes_;
    std::unique_ptr<ClassLendingDialog> window_;
    int beeps_ = 0;
};

void ClassWindowTest::init()
{
    library_ = std::make_unique<LendingFixture>();
    boxes_ = std::make_unique<BoxRecorder>();
    beeps_ = 0;
    // The handler captures this test object and stays set after the test function ends, so cleanup
    // has to replace it with an empty one.
    SetRefusalSound([this] { ++beeps_; });
}

void ClassWindowTest::cleanup()
{
    window_.reset();
    boxes_.reset();
    library_.reset();
    SetRefusalSound({});
}

void ClassWindowTest::startRound(const char *mode)
{
    // A second call within one test replaces the window but keeps library_, so the new round works
    // over the loans left by the one before.
    window_ = std::make_unique<ClassLendingDialog>(*library_->store, library_->lending, library_->settings,
                                                   nullptr);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->findChild<QComboBox *>(QStringLiteral("groupBox"))->setCurrentText(QStringLiteral("7А"));
    // The mode is the object name of a radio button, "issueMode" or "returnMode".
    window_->findChild<QRadioButton *>(QLatin1String(mode))->setChecked(true);
    auto *titles = window_->findChild<QListWidget *>(QStringLiteral("titlesList"));
    QCOMPARE(titles->count(), 2); // the textbooks only
    for (int row = 0; row < titles->count(); ++row)
        titles->item(row)->setCheckState(Qt::Checked);
    window_->findChild<QPushButton *>(QStringLiteral("startButton"))->click();
    // Keys go to whichever widget has the focus, so no scan may be sent until the scan field has
    // it.
    QTRY_COMPARE(QApplication::focusWidget(), window_->findChild<QLineEdit *>(QStringLiteral("scanEdit")));
}

void ClassWindowTest::issueRound_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("loansOut");

    // Both books go to the first pupil: 3 loans at the start + 2 = 5.
    QTest::newRow("the first pupil's set") << QStringList{"7", "10"} << "Выдано Иванова М. П.: инв. № 10"
                                           << "Иванова" << 0 << 5;
    // Copy 7 goes out (3 + 1 = 4); copy 8 is the same title, so it is refused with one sound and
    // the count stays at 4.
    QTest::newRow("a title held already")
        << QStringList{"7", "8"} << "уже есть «Перышкин А. В. Физика. 7 класс» (инв. № 7)"
        << "Иванова" << 1 << 4;
    QTest::newRow("no textbook of the class")
        << QStringList{"1"} << "«Толстой Л. Н. Война и мир» не входит в учебники, выбранные для класса"
        << "Иванова" << 1 << 3;
    QTest::newRow("Page Down moves on") << QStringList{"PgDn", "PgDn"} << ""
                                        << "Сидорова" << 0 << 3;
    // Moving on adds no answer of its own: the newest one is still Иванова's loan, though Петров
    // is now current.
    QTest::newRow("an empty Enter moves on") << QStringList{"7", ""} << "Выдано Иванова М. П.: инв. № 7"
                                             << "Петров" << 0 << 4;
    // The empty Enter passes Иванова by. Copy 8 is free to lend, as takeBackAndDebtors shows, so
    // the refusal comes from Петров's overdue loan.
    QTest::newRow("overdue stops the next pupil") << QStringList{"", "8"} << "просрочено"
                                                  << "Петров" << 1 << 3;
    // Three pupils take three Enters; after the last one nobody is current.
    QTest::newRow("the class list ends") << QStringList{"", "", ""} << "Класс 7А пройден: учеников 3."
                                         << "<none>" << 0 << 3;
}

void ClassWindowTest::issueRound()
{
    QFETCH(QStringList, scans);
    QFETCH(QString, answer);
    QFETCH(QString, pupil);
    QFETCH(int, beeps);
    QFETCH(int, loansOut);
    startRound("issueMode");
    // The fetched column pupil hides the method of the same name, hence this->.
    QCOMPARE(this->pupil(), QStringLiteral("Иванова")); // Иванова, Петров, Сидорова: the class list's order
    for (const QString &scan : scans)
        if (scan == QLatin1String("PgDn"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        else
            Scan(scan);
    QVERIFY2(window_->Answers().value(0).contains(answer), qPrintable(window_->Answers().join(u'\n')));
    QCOMPARE(this->pupil(), pupil);
    QCOMPARE(beeps_, beeps);
    QCOMPARE(library_->lending.LoansOut(), loansOut);
}

void ClassWindowTest::takeBackAndDebtors()
{
    // September's round: Иванова gets both textbooks, Сидорова one.
    startRound("issueMode");
    // 7 and 10 go to Иванова, the two empty Enters pass her and then Петров, and 8 goes to
    // Сидорова: 3 + 3 = 6 loans out.
    for (const char *scan : {"7", "10", "", "", "8"})
        Scan(QString::fromLatin1(scan));
    QCOMPARE(library_->lending.LoansOut(), 6);
    // The loans are checked before this point, so that part does not depend on the PDF tools.
    if (!PopplerToolsPresent())
        SKIP_WITHOUT_SERVICE("pdfinfo is needed: scripts/install-deps.sh --tests (poppler-utils)");
    const QString inserts = library_->files.Directory() + QStringLiteral("/вкладыши.pdf");
    QVERIFY(window_->SaveInserts(inserts));
    // Петров counts too, although this round issued him nothing.
    QCOMPARE(PdfPageCount(inserts), 3); // a page for each pupil

    // May: Иванова brings both back, Сидорова nothing.
    startRound("returnMode");
    for (const char *scan : {"7", "10"})
        Scan(QString::fromLatin1(scan));
    QVERIFY2(window_->Answers().value(0).startsWith(QStringLiteral("Сдан инв. № 10")),
             qPrintable(window_->Answers().join(u'\n')));
    // The count is not reset between the two rounds, so this covers the issuing as well as the
    // returns.
    QCOMPARE(beeps_, 0);
    const QString debtors = library_->files.Directory() + QStringLiteral("/задолжники.csv");
    QVERIFY(window_->SaveDebtors(debtors));
    const QString text = QString::fromUtf8(FileBytes(debtors));
    // Петров got nothing in this round, so he is listed for a loan the fixture began with; Иванова
    // is absent because both her books are back.
    QVERIFY2(text.contains(QStringLiteral("Сидорова")) && text.contains(QStringLiteral("Петров")) &&
                 !text.contains(QStringLiteral("Иванова")),
             qPrintable(text));
}

SERVICE_WINDOW_TEST_MAIN(ClassWindowTest)
#include "tst_classwindow.moc"
