// The about box AboutBox and the contact link: the texts and the look of the contact label,
// the keys, the window's place, and the one mailto: request that the label and the main
// window's "Написать письмо" make.

#include "InfoTestSupport.h"
#include "app/Unit1.h"
#include "info/ContactLink.h"
#include "info/Unit3.h"

#include <QDesktopServices>
#include <QUrl>

// Stands in for the desktop's mail program: records every mailto: link it is handed.
class MailProgram : public QObject {
    Q_OBJECT
public:
    MailProgram() { QDesktopServices::setUrlHandler("mailto", this, "open"); }
    ~MailProgram() override { QDesktopServices::unsetUrlHandler("mailto"); }
    QStringList links;

public slots:
    void open(const QUrl &url) { links.append(url.toString()); }
};

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void texts();
    void contactLabel();
    void onlyOkTakesTheFocus();
    void keys();
    void closeBoxCloses();
    void centredFirstThenWhereLeft();
    void bothLinksOpenTheSameMessage();
    void noMailProgramShowsNothing();
};

void AboutBoxTest::texts()
{
    StartedProgram program;
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("About"));
    QCOMPARE(AboutBox->ProductName->text(), QStringLiteral("База данных \"Томарий\""));
    QCOMPARE(AboutBox->Version->text(), QStringLiteral("Версия 1.0"));
    QVERIFY(!AboutBox->Notice->text().isEmpty());
    // The address the build was configured with, compared as the build system spelt it.
    QCOMPARE(AboutBox->Comments->text(), QStringLiteral(CONFIGURED_CONTACT_ADDRESS));
    QCOMPARE(ContactLink(), QStringLiteral("mailto:" CONFIGURED_CONTACT_ADDRESS));
    QVERIFY(!AboutBox->ProgramIcon->pixmap().isNull());
    // Every label shows its whole text inside the panel.
    for (QLabel *label : std::initializer_list<QLabel *>{AboutBox->ProductName, AboutBox->Version,
                                                         AboutBox->Notice, AboutBox->Comments}) {
        const QFontMetrics metrics(label->font());
        QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()), qPrintable(label->objectName()));
        QVERIFY2(label->height() >= metrics.height(), qPrintable(label->objectName()));
        QVERIFY2(AboutBox->Panel1->rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
}

void AboutBoxTest::contactLabel()
{
    StartedProgram program;
    const QLabel *label = AboutBox->Comments;
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(label->font().bold());
    QVERIFY(!label->font().underline());
    QCOMPARE(label->font().pixelSize(), 13);
    QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(label->wordWrap());
}

void AboutBoxTest::onlyOkTakesTheFocus()
{
    StartedProgram program;
    for (const QWidget *widget : AboutBox->findChildren<QWidget *>()) {
        if (widget != AboutBox->OKButton)
            QVERIFY2(widget->focusPolicy() == Qt::NoFocus, qPrintable(widget->objectName()));
    }
    QVERIFY(AboutBox->OKButton->focusPolicy() != Qt::NoFocus);
}

// OK holds the focus; Escape does nothing; Enter closes with the result OK.
void AboutBoxTest::keys()
{
    StartedProgram program;
    const int result = ShowModalAndRun(*AboutBox, [] {
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QCOMPARE(QApplication::focusWidget(), AboutBox->OKButton);
        QTest::keyClick(AboutBox->OKButton, Qt::Key_Escape);
        QVERIFY(AboutBox->isVisible());
        QTest::keyClick(AboutBox->OKButton, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

void AboutBoxTest::closeBoxCloses()
{
    StartedProgram program;
    const int result = ShowModalAndRun(*AboutBox, [] { QVERIFY(AboutBox->close()); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!AboutBox->isVisible());
}

void AboutBoxTest::centredFirstThenWhereLeft()
{
    StartedProgram program;
    AboutBox->show();
    QVERIFY((AboutBox->frameGeometry().center() - ScreenCentre()).manhattanLength() <= 1);
    const QPoint moved = AboutBox->pos() + QPoint(90, -60);
    MoveAsTheUserDoes(*AboutBox, moved);
    AboutBox->OKButton->click();
    QVERIFY(!AboutBox->isVisible());
    AboutBox->show();
    QCOMPARE(AboutBox->pos(), moved);
}

// A click on the address and the main window's command each make one request for exactly
// "mailto:" and the address; the about box stays open after the click.
void AboutBoxTest::bothLinksOpenTheSameMessage()
{
    StartedProgram program;
    MailProgram mail;
    AboutBox->show();
    QTest::mouseClick(AboutBox->Comments, Qt::LeftButton);
    QCOMPARE(mail.links, QStringList{"mailto:" CONFIGURED_CONTACT_ADDRESS});
    QVERIFY(AboutBox->isVisible());
    AboutBox->close();
    WriteLetter(Form1);
    QCOMPARE(mail.links, QStringList(2, "mailto:" CONFIGURED_CONTACT_ADDRESS));
    QVERIFY(program.boxes.Boxes().empty());
}

// With no mail program the desktop refuses the link; the program says nothing and goes on.
void AboutBoxTest::noMailProgramShowsNothing()
{
    StartedProgram program;
    AboutBox->show();
    QTest::mouseClick(AboutBox->Comments, Qt::LeftButton);
    WriteLetter(Form1);
    QVERIFY(program.boxes.Boxes().empty());
    QVERIFY(AboutBox->isVisible());
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_aboutbox.moc"
