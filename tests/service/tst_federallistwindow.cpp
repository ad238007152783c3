// "Сверка с Федеральным списком…" driven as a librarian drives it, in a real X server: the list
// loaded, the check run, each candidate beside its entry
// marked by the buttons' keys, the decisions kept across windows and never asked again for the
// same entry text and record, the journal written; a file that is no list refused, nothing kept.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/ServiceMenu.h"
#include "app/Unit1.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "service/FederalListDialog.h"

#include <QAction>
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

const QByteArray kList = "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                         "2. Брошюра «Небывалое учение»\n";

} // namespace

class FederalListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void loadCheckDecideAndJournal();
    void refusedFileKeepsNothing();
};

void FederalListWindowTest::cleanup()
{
    Application->DestroyForms();
}

void FederalListWindowTest::loadCheckDecideAndJournal()
{
    TestCatalogue files;
    files.Create({{"", "", "Вымыслов А.", "Выдуманная история", "", "", "", ""},
                  {"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""},
                  {"", "", "Небылицын В.", "Небывалое учение", "", "", "", ""}});
    files.WriteConfig("[service]\n");
    const QString list = QDir(files.Directory()).filePath(QStringLiteral("list.txt"));
    writeFile(list, kList);
    BoxRecorder boxes;
    StartProgramOver(files);
    openWindow();
    QVERIFY(window()->Status().contains(QStringLiteral("ещё не загружен")));
    QVERIFY(!window()->findChild<QPushButton *>(QStringLiteral("RunCheck"))->isEnabled());

    window()->LoadList(list);
    QTRY_VERIFY2(window()->Status().contains(QStringLiteral("Загружена версия 1")),
                 qPrintable(window()->Status()));
    QVERIFY(window()->Status().contains(QStringLiteral("новых записей — 2")));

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

SERVICE_WINDOW_TEST_MAIN(FederalListWindowTest)
#include "tst_federallistwindow.moc"
