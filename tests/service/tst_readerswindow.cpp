// "Читатели" driven in a real X server: a class list imported through the file dialog (refused
// whole with every bad row listed, or taken whole), a reader typed in, leaving and deleting as
// the readers' rules allow, the classes moved up only once the librarian agreed, and the
// personal documents written owner-only.

#include "LendingFixture.h"
#include "ServiceTestSupport.h"
#include "XServer.h"
#include "platform/application/TApplication.h"
#include "service/lending/ReadersDialog.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Drives one readers window over a fixture library of four readers, built afresh for each test
// row. A test acts through the window's own controls or its save methods, then checks the result
// in three places: the texts collected by the box recorder, the lending data under the window, and
// files written to the fixture's directory. Modal dialogs are handled by steps queued before the
// click that opens them, since that click does not return until the dialog closes. Checking the
// lending data as well as the window shows whether a refusal really left the readers untouched.
class ReadersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importThroughTheFileDialog_data();
    void importThroughTheFileDialog();
    void readerTypedIn();
    void leaveAndDelete_data();
    void leaveAndDelete();
    void promotion_data();
    void promotion();
    void personalDocumentsOwnerOnly_data();
    void personalDocumentsOwnerOnly();

private:
    void open();
    QPushButton *button(const char *name) const
    {
        return window_->findChild<QPushButton *>(QLatin1String(name));
    }
    QTableWidget *table() const { return window_->findChild<QTableWidget *>(QStringLiteral("readersTable")); }
    // Selects the listed reader with that surname.
    void choose(const QString &surname);
    // Gives each reader as surname, group and, once gone, "left", for example "Иванова 7А left".
    QStringList groups() const;

    std::unique_ptr<LendingFixture> library_;
    std::unique_ptr<BoxRecorder> boxes_;
    std::unique_ptr<ReadersDialog> window_;
    LabelSettings labels_;
};

// The order matters: the window is built on the fixture's store, lending and settings and on the
// label settings, so open() comes last. The recorder is in place before the window so that no box
// the window raises goes unrecorded.
void ReadersWindowTest::init()
{
    library_ = std::make_unique<LendingFixture>();
    boxes_ = std::make_unique<BoxRecorder>();
    labels_.library = QStringLiteral("Библиотека школы № 5");
    // One sheet with room for ten cards, two across and five down. In millimetres the last column
    // ends at 15 + 95 + 85 = 195 of 210 and the last row at 10 + 4 * 55 + 54 = 284 of 297, so
    // every label lies on the page.
    labels_.sheets = {
        ReadSheetDescription(
            QStringLiteral("Визитки; page 210 297; label 85 54; grid 2 5; origin 15 10; pitch 95 55"))
            .sheet};
    open();
}

// The window goes before the recorder and the library because it works on the library's objects.
void ReadersWindowTest::cleanup()
{
    window_.reset();
    boxes_.reset();
    library_.reset();
}

void ReadersWindowTest::open()
{
    window_ = std::make_unique<ReadersDialog>(*library_->store, library_->lending, library_->settings,
                                              labels_, nullptr);
    window_->show();
    window_->activateWindow();
    // Key events and focus changes in the tests need an active window, so each test starts only
    // after the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void ReadersWindowTest::choose(const QString &surname)
{
    // The surname must match whole: the fixture has both Петров and Петрова, and a prefix match
    // could select the wrong one.
    for (int row = 0; row < table()->rowCount(); ++row)
        if (table()->item(row, ReadersDialog::SurnameColumn)->text() == surname) {
            table()->selectRow(row);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("%1 is not listed").arg(surname)));
}

// Reads the lending data and not the table, so a class filter in the window cannot hide a reader.
// The order is that of Readers(), and the tests compare it too.
QStringList ReadersWindowTest::groups() const
{
    QStringList each;
    for (const Reader &reader : library_->lending.Readers())
        each.append(reader.surname + u' ' + reader.group +
                    (reader.HasLeft() ? QStringLiteral(" left") : QString()));
    return each;
}

void ReadersWindowTest::importThroughTheFileDialog_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("readers");

    // An empty patronymic is accepted, and so is a header without "Билет". The fixture's four
    // readers and these two make 6.
    QTest::newRow("accepted, cards given")
        << QByteArray("Фамилия;Имя;Отчество;Класс\nАбрамова;Ксения;Ильинична;5А\nБорисов;Глеб;;5А\n")
        << QStringList{"В списке читателей: 2 (5А). Добавить их?", "Добавлено читателей: 2."} << 6;
    QTest::newRow("refused, every bad row listed")
        << QByteArray("Фамилия;Имя;Отчество;Класс;Билет\nАбрамова;Ксения;;5А;\nБорисов;;;5А;\n"
                      "Волков;Ян;;5А;R000001\nГусева;Ева;;;\n")
        << QStringList{"строка 3: не указано имя", "строка 4: билет R000001 уже у читателя Иванова М. П.",
                       "строка 5: не указан класс"}
        << 4;
    QTest::newRow("refused, a column missing")
        << QByteArray("Фамилия;Имя;Класс\nАбрамова;Ксения;5А\n")
        << QStringList{"В заголовке файла нет столбцов: Отчество"} << 4;
}

void ReadersWindowTest::importThroughTheFileDialog()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, told);
    QFETCH(int, readers);
    const QString path = library_->files.Directory() + QStringLiteral("/5А.csv");
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(file) == file.size());
    // Closing flushes what was written, so the import reads the complete list.
    list.close();
    WhenModal(QStringLiteral("classListFileDialog"), [&](QWidget *dialog) {
        // The path is put in whole, as a paste: typed key by key it brings up the completer's
        // popup, which then takes the Enter.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    button("importButton")->click();
    QVERIFY(AllModalStepsRan());
    // The outcome may be told in a box or in the window's state line, so the expected texts are
    // looked for in both together.
    const QString texts = boxes_->Texts().join(u'\n') + u'\n' +
                          window_->findChild<QLabel *>(QStringLiteral("stateLabel"))->text();
    for (const QString &expected : told)
        QVERIFY2(texts.contains(expected), qPrintable(texts));
    QCOMPARE(int(library_->lending.Readers().size()), readers);
    // Only the accepted list reaches 6. Its readers came without cards and get the next numbers,
    // so the second of them, last in the list, has R000006. Choosing class 5А then narrows the
    // table from six rows to the two imported.
    if (readers == 6) {
        QCOMPARE(library_->lending.Readers().back().card, QStringLiteral("R000006"));
        window_->findChild<QComboBox *>(QStringLiteral("groupBox"))->setCurrentText(QStringLiteral("5А"));
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(table()->item(0, ReadersDialog::SurnameColumn)->text(), QStringLiteral("Абрамова"));
    }
}

void ReadersWindowTest::readerTypedIn()
{
    // The first "Сохранить" finds the name missing and keeps the window with what was typed.
    WhenModal(QStringLiteral("ReaderEditDialog"), [](QWidget *dialog) {
        TypeText(dialog->findChild<QLineEdit *>(QStringLiteral("surnameEdit")), QStringLiteral("Яковлева"));
        auto *group = dialog->findChild<QLineEdit *>(QStringLiteral("groupEdit"));
        group->setFocus();
        TypeText(group, QStringLiteral("9В"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        // A refused save must leave the dialog open with the surname and class still in it; the
        // second save supplies only the name.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("faultsLabel"))
                    ->text()
                    .contains(QStringLiteral("не указано имя")));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        name->setFocus();
        TypeText(name, QStringLiteral("Яна"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    });
    button("addButton")->click();
    QVERIFY(AllModalStepsRan());
    // With four readers present the new one is the fifth, hence card R000005. The full name has no
    // patronymic and must end without a trailing space.
    const Reader added = library_->lending.Readers().back();
    QCOMPARE(FullName(added), QStringLiteral("Яковлева Яна"));
    QCOMPARE(added.group, QStringLiteral("9В"));
    QCOMPARE(added.card, QStringLiteral("R000005"));
}

void ReadersWindowTest::leaveAndDelete_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QStringList>("after");

    // The fixture's readers in their stored order, expected wherever the action is refused.
    const QStringList unchanged{"Иванова 7А", "Петров 7А", "Сидорова 7А", "Петрова 8Б"};
    QTest::newRow("leaving with books out") << "Сидорова"
                                            << "leaveButton"
                                            << "на руках книг: 2" << unchanged;
    // Leaving keeps the record and marks it, while deleting, in the last row, removes it from the
    // list.
    QTest::newRow("leaving") << "Иванова"
                             << "leaveButton"
                             << "Отметить читателя Иванова Мария Петровна выбывшим"
                             << QStringList{"Иванова 7А left", "Петров 7А", "Сидорова 7А", "Петрова 8Б"};
    QTest::newRow("deleting a reader the history names") << "Петров"
                                                         << "deleteButton"
                                                         << "нельзя удалить" << unchanged;
    QTest::newRow("deleting") << "Петрова"
                              << "deleteButton"
                              << "Удалить читателя Петрова Вера?"
                              << QStringList{"Иванова 7А", "Петров 7А", "Сидорова 7А"};
}

void ReadersWindowTest::leaveAndDelete()
{
    QFETCH(QString, surname);
    QFETCH(QString, action);
    QFETCH(QString, told);
    QFETCH(QStringList, after);
    choose(surname);
    button(action.toLatin1())->click();
    QVERIFY2(boxes_->Texts().join(u'\n').contains(told), qPrintable(boxes_->Texts().join(u'\n')));
    // Both the question and the refusal are only texts in a box; this comparison tells whether the
    // action took effect.
    QCOMPARE(groups(), after);
}

void ReadersWindowTest::promotion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("agreed") << int(IDOK)
                            << QStringList{"Иванова 8А", "Петров 8А", "Сидорова 8А", "Петрова 9Б"};
    QTest::newRow("cancelled") << int(IDCANCEL)
                               << QStringList{"Иванова 7А", "Петров 7А", "Сидорова 7А", "Петрова 8Б"};
}

void ReadersWindowTest::promotion()
{
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    // The answer is set before the click because the box is answered while the click is still
    // running.
    boxes_->Answer(answer);
    button("promoteButton")->click();
    // The question comes once and lists each class with its head count: Иванова, Петров and
    // Сидорова move from 7А to 8А, Петрова from 8Б to 9Б. The same text is expected when the
    // answer is to cancel, and then no group may change.
    QCOMPARE(boxes_->Boxes().size(), size_t(1));
    QVERIFY2(boxes_->Texts().front().contains(QStringLiteral("7А → 8А: читателей 3\n8Б → 9Б: читателей 1")),
             qPrintable(boxes_->Texts().front()));
    QCOMPARE(groups(), after);
}

void ReadersWindowTest::personalDocumentsOwnerOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("document");
    QTest::newRow("cards") << "билеты.pdf"
                           << "cards";
    QTest::newRow("overdue list") << "задолжники.csv"
                                  << "overdue";
    QTest::newRow("letters") << "письма.odt"
                             << "letters";
}

void ReadersWindowTest::personalDocumentsOwnerOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, document);
    // The sheet is picked by the name given to it in init().
    window_->findChild<QComboBox *>(QStringLiteral("sheetBox"))->setCurrentText(QStringLiteral("Визитки"));
    const QString path = library_->files.Directory() + u'/' + name;
    const bool written = document == QLatin1String("cards") ? window_->SaveCards(path)
                         : document == QLatin1String("overdue")
                             ? window_->SaveOverdue(path)
                             : window_->SaveLetters(path, LetterAddressee::Parents);
    QVERIFY2(written, qPrintable(boxes_->Texts().join(u'\n')));
    // Masks out the owner's read and write bits, which Qt reports under both Owner and User;
    // anything left fails the test. Mode 0600 leaves nothing, while 0644 would leave the read bits
    // of group and others.
    QCOMPARE(QFileInfo(path).permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFileDevice::Permissions());
    // Сидорова has two books out but none overdue, so having books on loan must not be enough to
    // put a reader on this list.
    if (document == QLatin1String("overdue")) {
        const QString text = QString::fromUtf8(FileBytes(path));
        QVERIFY2(text.contains(QStringLiteral("Петров")) && !text.contains(QStringLiteral("Сидорова")),
                 qPrintable(text));
    }
}

SERVICE_WINDOW_TEST_MAIN(ReadersWindowTest)
#include "tst_readerswindow.moc"
