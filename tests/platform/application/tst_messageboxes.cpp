// Real message boxes, shown and answered by keys from inside their modal loop, as no responder
// is installed: the buttons of each style, the default button, what Enter and Escape answer,
// the icon, and the box's place in the middle of the screen whatever window owns it.

#include "platform/application/MessageBoxes.h"
#include "platform/application/TApplication.h"
#include "tests/support/RealMessageBox.h"

#include <QScreen>

class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void realBoxButtonsKeysAndPlace_data();
    void realBoxButtonsKeysAndPlace();
};

void MessageBoxesTest::realBoxButtonsKeysAndPlace_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("answer");

    const QStringList ok{"OK"};
    const QStringList okCancel{"OK", "Cancel"};
    const int noIcon = QMessageBox::NoIcon;
    QTest::newRow("plain box, Enter")
        << unsigned(MB_OK) << true << int(Qt::Key_Return) << ok << "OK" << noIcon << int(IDOK);
    QTest::newRow("plain box, Escape")
        << unsigned(MB_OK) << true << int(Qt::Key_Escape) << ok << "OK" << noIcon << int(IDOK);
    QTest::newRow("error box") << unsigned(MB_OK | MB_ICONERROR) << true << int(Qt::Key_Escape) << ok << "OK"
                               << int(QMessageBox::Critical) << int(IDOK);
    QTest::newRow("box without owner")
        << unsigned(MB_OK | MB_ICONERROR | MB_TASKMODAL) << false << int(Qt::Key_Return) << ok << "OK"
        << int(QMessageBox::Critical) << int(IDOK);
    QTest::newRow("question, Enter") << unsigned(MB_OKCANCEL | MB_ICONQUESTION) << true << int(Qt::Key_Return)
                                     << okCancel << "OK" << int(QMessageBox::Question) << int(IDOK);
    QTest::newRow("question, Escape")
        << unsigned(MB_OKCANCEL | MB_ICONQUESTION) << true << int(Qt::Key_Escape) << okCancel << "OK"
        << int(QMessageBox::Question) << int(IDCANCEL);
    QTest::newRow("second button default")
        << unsigned(MB_OKCANCEL | MB_DEFBUTTON2) << true << int(Qt::Key_Return) << okCancel << "Cancel"
        << noIcon << int(IDCANCEL);
}

// The owner stands in the top left corner, so a box centred over it would stand there too.
void MessageBoxesTest::realBoxButtonsKeysAndPlace()
{
    QFETCH(unsigned, style);
    QFETCH(bool, owned);
    QFETCH(int, key);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(int, icon);
    QFETCH(int, answer);

    QWidget owner;
    owner.setGeometry(0, 0, 240, 160);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    RealBoxWatch watch{Qt::Key(key)};
    const int answered = ShowMessageBox(
        {QStringLiteral("Нет файла."), QStringLiteral("Tomariy"), style, owned ? &owner : nullptr});
    const ShownBox &shown = watch.Shown();
    QVERIFY(shown.closedByKey);
    QCOMPARE(shown.caption, QStringLiteral("Tomariy"));
    QCOMPARE(shown.text, QStringLiteral("Нет файла."));
    QCOMPARE(shown.buttons, buttons);
    QCOMPARE(shown.defaultButton, defaultButton);
    QCOMPARE(int(shown.icon), icon);
    QVERIFY(shown.modal);
    QCOMPARE(answered, answer);

    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((shown.frame.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                            .arg(shown.frame.x())
                            .arg(shown.frame.y())
                            .arg(shown.frame.width())
                            .arg(shown.frame.height())));
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    MessageBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messageboxes.moc"
