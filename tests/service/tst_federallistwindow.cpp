// "Сверка с Федеральным списком…" driven as a librarian drives it, in a real X server: the list
// loaded through the file dialog, the check run, each candidate beside its entry
// marked by the buttons' keys, the decisions kept across windows and never asked again for the
// same entry text and record, the journal written; a file that is no list refused, nothing kept;
// a confirmed match's copies in the fund written off by a draft act the librarian checks.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/ServiceMenu.h"
#include "app/Unit1.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "service/FederalListDialog.h"
#include "tests/support/Typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

FederalListDialog *window()
{
    auto *menu = Form1->findChild<ServiceMenu *>(QStringLiteral("ServiceMenu"));
    return menu ? menu->FederalList() : nullptr;
}

QString cell(int row, int column)
{
    QTableWidgetItem *item = window()->Candidates()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void openWindow()
{
    QAction *item = ServiceItem(QStringLiteral("FederalList1"));
    QVERIFY(item);
    QCOMPARE(item->text().remove(u'&'), QStringLiteral("Сверка с Федеральным списком…"));
    item->trigger();
    QTRY_VERIFY(window() && window()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

// Alt and the button's marked letter, as the librarian presses it.
void press(Qt::Key key)
{
    QTest::sendKeyEvent(QTest::Click, window(), key, QString(QChar(key)).toLower(), Qt::AltModifier);
}

QPushButton *windowButton(const char *objectName)
{
    return window()->findChild<QPushButton *>(QString::fromLatin1(objectName));
}

// The row of the candidate whose title is `title`, or -1.
int rowOf(const QString &title)
{
    for (int row = 0; row < window()->Candidates()->rowCount(); ++row)
        if (cell(row, 4) == title)
            return row;
    return -1;
}

// «Загрузить список…» by its key, the whole path typed into the file dialog's name and Enter.
void loadThroughFileDialog(const QString &path)
{
    WhenModal(QStringLiteral("FederalListFileDialog"), [path](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Федеральный список"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // The dialog keeps only the typed name chosen while its name has the keyboard focus, as
        // on a desktop, where the window manager makes the new window active.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        name->clear();
        TypeText(name, path);
        // The dialog goes into each folder as its name and "/" are typed, keeping the rest.
        QCOMPARE(static_cast<QFileDialog *>(dialog)->directory().filePath(name->text()), path);
        // Escape closes the list of completions the dialog shows under the name, and only that.
        QAbstractItemView *completions = name->completer()->popup();
        if (completions->isVisible())
            QTest::keyClick(completions, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
    });
    press(Qt::Key(u'З'));
}

// Back to the window once a modal one over it has closed: Xvfb has no window manager to do it.
void backToWindow()
{
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

// Copies 1–3 of the first record and 4 of the third, a month ago; copy 2 lost since. The act
// of today may write off only what came in before it.
void receiveCopies(const TestCatalogue &files)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
    ReceiptHeader header;
    header.date = QDate::currentDate().addMonths(-1);
    header.source = QStringLiteral("дар");
    ReceiptItem three, one;
    three.line = 2, three.book = 1, three.count = 3, three.price = Money::FromKopecks(35000);
    one.line = 3, one.book = 3, one.count = 1, one.price = Money::FromKopecks(10000);
    StoreReceipt(*store, header, {three, one});
    StoreWriteOff(*store, {QDate::currentDate().addDays(-7), WriteOffReason::Lost, {2}, {}});
}

const QByteArray kList = "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                         "2. Брошюра «Небывалое учение»\n";

// Three records, two of them named by the list beside them in list.txt, and the Сервис menu on;
// the list's path.
QString catalogueAndList(TestCatalogue &files)
{
    files.Create({{"", "", "Вымыслов А.", "Выдуманная история", "", "", "", ""},
                  {"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""},
                  {"", "", "Небылицын В.", "Небывалое учение", "", "", "", ""}});
    files.WriteConfig("[service]\n");
    const QString list = QDir(files.Directory()).filePath(QStringLiteral("list.txt"));
    writeFile(list, kList);
    return list;
}

} // namespace

class FederalListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void loadCheckDecideAndJournal();
    void refusedFileKeepsNothing();
    void confirmedMatchBecomesDraftAct();
};

void FederalListWindowTest::cleanup()
{
    QVERIFY(AllModalStepsRan());
    Application->DestroyForms();
}

void FederalListWindowTest::loadCheckDecideAndJournal()
{
    TestCatalogue files;
    const QString list = catalogueAndList(files);
    BoxRecorder boxes;
    StartProgramOver(files);
    openWindow();
    QVERIFY(window()->Status().contains(QStringLiteral("ещё не загружен")));
    QVERIFY(!window()->findChild<QPushButton *>(QStringLiteral("RunCheck"))->isEnabled());

    loadThroughFileDialog(list);
    QTRY_VERIFY2(window()->Status().contains(QStringLiteral("Загружена версия 1")),
                 qPrintable(window()->Status()));
    QVERIFY(window()->Status().contains(QStringLiteral("новых записей — 2")));
    backToWindow();

    press(Qt::Key(u'П')); // «Проверить каталог»
    QTRY_COMPARE(window()->Candidates()->rowCount(), 2);
    QStringList pairs;
    for (int row = 0; row < 2; ++row) {
        pairs.append(cell(row, 0) + u' ' + cell(row, 4));
        QVERIFY(cell(row, 1).startsWith(cell(row, 0) == u"1" ? QStringLiteral("Книга")
                                                             : QStringLiteral("Брошюра")));
        QCOMPARE(cell(row, 6), QString());
    }
    pairs.sort();
    QCOMPARE(pairs, (QStringList{"1 Выдуманная история", "2 Небывалое учение"}));
    // The first row is current: «Совпадает» marks it and moves on; «Не совпадает» the second.
    const QString firstEntry = cell(0, 0), matchTitle = cell(0, 4), otherTitle = cell(1, 4);
    // A button's key clicks it a moment later, as its press is shown first.
    press(Qt::Key(u'В')); // «Совпадает»
    QTRY_COMPARE(cell(0, 6), QStringLiteral("совпадает"));
    press(Qt::Key(u'Н')); // «Не совпадает»
    QTRY_COMPARE(cell(1, 6), QStringLiteral("не совпадает"));
    press(Qt::Key(u'Ж')); // «Записать в журнал»
    QTRY_VERIFY(window()->Status().contains(QStringLiteral("№ 1")));

    // Closed and opened again, the same list checked again carries the decisions taken.
    window()->close();
    QTRY_VERIFY(!window());
    openWindow();
    window()->RunCheck();
    QCOMPARE(window()->Candidates()->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(cell(row, 6),
                 cell(row, 0) == firstEntry ? QStringLiteral("совпадает") : QStringLiteral("не совпадает"));

    const QString journal = QDir(files.Directory()).filePath(QStringLiteral("journal.csv"));
    window()->SaveJournal(journal);
    QFile written(journal);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The confirmed match is in the journal, the record marked "не совпадает" is not.
    QVERIFY2(text.contains(u',' + matchTitle + u','), qPrintable(text));
    QVERIFY2(!text.contains(u',' + otherTitle + u','), qPrintable(text));
    QVERIFY(boxes.Boxes().empty());

    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
    const std::vector<JournalEntry> entries = store->FederalList().Journal();
    QCOMPARE(entries.size(), size_t(1));
    QCOMPARE(entries[0].confirmed.size(), size_t(1));
    QCOMPARE(QString::number(entries[0].confirmed[0].entryNumber), firstEntry);
}

void FederalListWindowTest::refusedFileKeepsNothing()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    const QString bad = QDir(files.Directory()).filePath(QStringLiteral("bad.docx"));
    writeFile(bad, "PK\x03\x04 no archive");
    BoxRecorder boxes;
    StartProgramOver(files);
    openWindow();
    QVERIFY_THROWS_EXCEPTION(Exception, window()->LoadList(bad));
    QVERIFY(window()->Status().contains(QStringLiteral("ещё не загружен")));
    QVERIFY(!OpenCatalogueStore(CatalogueAddress(files.DatabasePath()))->FederalList().LatestList());
}

// The lost copy left out of the candidate's copies; «Составить акт…» only once the match is
// confirmed; the act's window opened over the draft, stored as it stands, and the written-off
// copies gone from the candidate.
void FederalListWindowTest::confirmedMatchBecomesDraftAct()
{
    TestCatalogue files;
    const QString list = catalogueAndList(files);
    receiveCopies(files);
    BoxRecorder boxes;
    StartProgramOver(files);
    openWindow();
    window()->LoadList(list);
    press(Qt::Key(u'П')); // «Проверить каталог»
    QTRY_COMPARE(window()->Candidates()->rowCount(), 2);
    const int row = rowOf(QStringLiteral("Выдуманная история"));
    QVERIFY(row >= 0);
    QCOMPARE(cell(row, 5), QStringLiteral("1, 3"));
    QCOMPARE(cell(1 - row, 5), QStringLiteral("4"));
    window()->Candidates()->setCurrentCell(row, 0);
    QVERIFY(!windowButton("DraftAct")->isEnabled());
    press(Qt::Key(u'В')); // «Совпадает», and on to the next
    QTRY_COMPARE(cell(row, 6), QStringLiteral("совпадает"));
    window()->Candidates()->setCurrentCell(row, 0);
    QVERIFY(windowButton("DraftAct")->isEnabled());

    WhenModal(QStringLiteral("WriteOffDialog"), [](QWidget *act) {
        QCOMPARE(act->findChild<QListWidget *>(QStringLiteral("copiesList"))->count(), 2);
        QCOMPARE(act->findChild<QComboBox *>(QStringLiteral("reasonBox"))->currentText(),
                 ReasonName(WriteOffReason::OffProfile));
        QCOMPARE(act->findChild<QLineEdit *>(QStringLiteral("noteEdit"))->text(), WriteOffNote(1));
        QCOMPARE(act->findChild<QDateEdit *>(QStringLiteral("dateEdit"))->date(), QDate::currentDate());
        QTest::mouseClick(act->findChild<QPushButton *>(QStringLiteral("writeOffButton")), Qt::LeftButton);
        QTest::mouseClick(act->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    });
    press(Qt::Key(u'А')); // «Составить акт…»
    QTRY_COMPARE(cell(row, 5), QString());
    QVERIFY(AllModalStepsRan());
    QVERIFY(!windowButton("DraftAct")->isEnabled());
    QCOMPARE(cell(1 - row, 5), QStringLiteral("4"));
    QVERIFY2(boxes.Texts().join(u'\n').contains(QStringLiteral("Составлен акт № 2: списано экземпляров: 2")),
             qPrintable(boxes.Texts().join(u'\n')));

    const AccountsSnapshot stored = ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath())));
    QCOMPARE(stored.acts.size(), size_t(2));
    QCOMPARE(stored.acts.back().copies, (std::vector<qint64>{1, 3}));
    QCOMPARE(stored.acts.back().reason, WriteOffReason::OffProfile);
    QCOMPARE(stored.acts.back().note, WriteOffNote(1));
}

SERVICE_WINDOW_TEST_MAIN(FederalListWindowTest)
#include "tst_federallistwindow.moc"
