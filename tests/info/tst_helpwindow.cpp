// The help window OKBottomDlg over a temporary program directory: help.rtf read afresh at
// every showing, failures reported while the window is shown all the same, the text kept or
// replaced, the keys, and the window's place on the screen.

#include "InfoTestSupport.h"
#include "info/Unit4.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QScrollBar>
#include <QTextBlock>
#include <sys/stat.h>

namespace {

// Checks what the help window shows and how it closes by preparing help.rtf on disk and then
// showing the real window. Each test builds its own StartedProgram, so neither the directory nor
// the recorded boxes carry over from one test to the next. The file has to be in place before the
// showing under test, since that is when the window reads it. Tests that need the result or the
// focus go through ShowModalAndRun; the others call show() and look at the window directly. The
// helpers below use QVERIFY and QCOMPARE, which on failure return from the helper alone: the test
// is marked failed but its body runs on.
const QByteArray kFirstHelp = "{\\rtf1\\ansi First help text\\par}";
const QByteArray kSecondHelp = "{\\rtf1\\ansi Second help text\\par}";

// Replaces the whole file, so a shorter text leaves no tail of a longer one. The QFile closes, and
// so flushes, on return; the bytes are on disk before the caller shows the window.
void writeHelp(const StartedProgram &program, const QByteArray &bytes)
{
    QFile file(QDir(program.files.Directory()).filePath("help.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fails when there is no file to remove, so call it only after writeHelp.
void removeHelp(const StartedProgram &program)
{
    QVERIFY(QFile::remove(QDir(program.files.Directory()).filePath("help.rtf")));
}

// Paragraphs come back separated by "\n". It also works on a closed window, because closing only
// hides the dialog and the text stays in it.
QString shownText()
{
    return OKBottomDlg->RichEdit1->toPlainText();
}

// One showing and closing, as the Help command and the OK button do it.
void showAndClose()
{
    OKBottomDlg->show();
    QVERIFY(OKBottomDlg->isVisible());
    OKBottomDlg->OKBtn->click();
    QVERIFY(!OKBottomDlg->isVisible());
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row.
class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void helpThatCannotBeOpened_data();
    void helpThatCannotBeOpened();
    void replacedFileIsReadAfresh();
    void typedTextAtTheNextShowing_data();
    void typedTextAtTheNextShowing();
    void plainTextShownInLines();
    void verticalScrollBarOnlyWhenNeeded_data();
    void verticalScrollBarOnlyWhenNeeded();
    void keys();
    void centredFirstThenWhereLeft();
};

void HelpWindowTest::helpThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a directory of that name") << "directory";
    QTest::newRow("a named pipe that nobody writes") << "pipe";
    QTest::newRow("a link to an endless device") << "device";
}

// The box comes first, then the window appears empty; OK ends the modal showing.
void HelpWindowTest::helpThatCannotBeOpened()
{
    QFETCH(QString, kind);
    // Must come before the path is built: the constructor creates the temporary directory.
    StartedProgram program;
    const QString path = QDir(program.files.Directory()).filePath("help.rtf");
    // The "missing" row matches no branch and leaves the directory without the file. A plain
    // blocking open of the pipe would wait for a writer, and reading /dev/zero to its end would
    // never finish, so these two rows also show that the window does not hang.
    if (kind == u"directory")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == u"device")
        QVERIFY(QFile::link("/dev/zero", path));
    // Set as the last step of the lambda, because a failed check in there leaves only the lambda.
    bool checkedInside = false;
    const int result = ShowModalAndRun(*OKBottomDlg, [&] {
        QVERIFY(OKBottomDlg->isVisible());
        QVERIFY(shownText().isEmpty());
        OKBottomDlg->OKBtn->click();
        checkedInside = true;
    });
    QVERIFY(checkedInside);
    QCOMPARE(result, int(QDialog::Accepted));
    // Comparing the whole list also proves that there was exactly one box, which makes index 0
    // below valid.
    QCOMPARE(program.boxes.Texts(), QStringList{"Cannot open file help.rtf."});
    QCOMPARE(program.boxes.Boxes()[0].caption, QStringLiteral("Tomariy"));
    QCOMPARE(program.boxes.Boxes()[0].style, unsigned(MB_OK | MB_ICONERROR));
}

void HelpWindowTest::replacedFileIsReadAfresh()
{
    StartedProgram program;
    writeHelp(program, kFirstHelp);
    showAndClose();
    QCOMPARE(shownText(), QStringLiteral("First help text"));
    writeHelp(program, kSecondHelp);
    showAndClose();
    QCOMPARE(shownText(), QStringLiteral("Second help text"));
    QVERIFY(program.boxes.Boxes().empty());
}

void HelpWindowTest::typedTextAtTheNextShowing_data()
{
    QTest::addColumn<bool>("fileRemoved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("boxes");
    // The first showing succeeds in both rows, so the boxes listed are those of the second showing
    // alone.
    QTest::newRow("file still there: the file's text again") << false << "First help text" << QStringList();
    QTest::newRow("file gone: the typed text kept")
        << true << "First help text and more" << QStringList{"Cannot open file help.rtf."};
}

void HelpWindowTest::typedTextAtTheNextShowing()
{
    QFETCH(bool, fileRemoved);
    QFETCH(QString, shown);
    QFETCH(QStringList, boxes);
    StartedProgram program;
    writeHelp(program, kFirstHelp);
    OKBottomDlg->show();
    // Typing goes in at the cursor, so it is moved behind the loaded text first.
    OKBottomDlg->RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(OKBottomDlg->RichEdit1, " and more");
    QCOMPARE(shownText(), QStringLiteral("First help text and more"));
    OKBottomDlg->close();
    if (fileRemoved)
        removeHelp(program);
    OKBottomDlg->show();
    QCOMPARE(shownText(), shown);
    QCOMPARE(program.boxes.Texts(), boxes);
}

// A file that is not RTF keeps its lines (CR LF, CR and LF each end one), is not formatted
// and wraps long lines at the window's edge.
void HelpWindowTest::plainTextShownInLines()
{
    StartedProgram program;
    const QString longLine = QString("word ").repeated(80).trimmed();
    writeHelp(program, "First line\r\nSecond line\rThird line\n" + longLine.toUtf8());
    OKBottomDlg->show();
    QCOMPARE(shownText(), "First line\nSecond line\nThird line\n" + longLine);
    QTextDocument *document = OKBottomDlg->RichEdit1->document();
    document->documentLayout()->documentSize(); // lays the text out
    // Three line ends make four blocks; CR LF counted as two would give five.
    QCOMPARE(document->blockCount(), 4);
    // The last block is the 399-character line, a single paragraph that has to be laid out over
    // several lines.
    QVERIFY(document->lastBlock().layout()->lineCount() > 1);
    // No font family set on the text itself means that it falls back to the document's default
    // font, compared next.
    QVERIFY(!QTextCursor(document).charFormat().hasProperty(QTextFormat::FontFamilies));
    QCOMPARE(document->defaultFont().family(), OKBottomDlg->font().family());
    QVERIFY(!OKBottomDlg->RichEdit1->horizontalScrollBar()->isVisible());
}

void HelpWindowTest::verticalScrollBarOnlyWhenNeeded_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("scrollBar");
    // The row's number counts paragraphs: 3 gives the long word and two short lines, 200 the long
    // word and 199.
    QTest::newRow("short text") << 3 << false;
    QTest::newRow("text taller than the area") << 200 << true;
}

void HelpWindowTest::verticalScrollBarOnlyWhenNeeded()
{
    QFETCH(int, lines);
    QFETCH(bool, scrollBar);
    StartedProgram program;
    // A single word longer than the area's width is broken too, never scrolled sideways.
    writeHelp(program, QByteArray("x").repeated(500) + QByteArray("\nline").repeated(lines - 1));
    OKBottomDlg->show();
    // Retried while events are processed, since the scroll bar may settle only after show()
    // returns; the horizontal bar is then checked on the settled layout.
    QTRY_COMPARE(OKBottomDlg->RichEdit1->verticalScrollBar()->isVisible(), scrollBar);
    QVERIFY(!OKBottomDlg->RichEdit1->horizontalScrollBar()->isVisible());
}

// OK holds the focus at first and Enter there closes; Escape never closes; in the text, Enter
// starts a new line and Tab leaves for the OK button.
void HelpWindowTest::keys()
{
    StartedProgram program;
    writeHelp(program, kFirstHelp);
    const int result = ShowModalAndRun(*OKBottomDlg, [] {
        // Without an active window focusWidget() would be null, so the focus checks have to wait
        // for this.
        QVERIFY(QTest::qWaitForWindowActive(OKBottomDlg));
        QCOMPARE(QApplication::focusWidget(), OKBottomDlg->OKBtn);
        QTest::keyClick(OKBottomDlg->OKBtn, Qt::Key_Escape);
        QTest::keyClick(OKBottomDlg->OKBtn, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), OKBottomDlg->RichEdit1);
        QTest::keyClick(OKBottomDlg->RichEdit1, Qt::Key_Escape);
        // Covers both Escape presses, the one on the button and the one in the text.
        QVERIFY(OKBottomDlg->isVisible());
        const int blocks = OKBottomDlg->RichEdit1->document()->blockCount();
        QTest::keyClick(OKBottomDlg->RichEdit1, Qt::Key_Return);
        QCOMPARE(OKBottomDlg->RichEdit1->document()->blockCount(), blocks + 1);
        QVERIFY(OKBottomDlg->isVisible());
        QTest::keyClick(OKBottomDlg->RichEdit1, Qt::Key_Tab);
        QVERIFY(!shownText().contains('\t'));
        QCOMPARE(QApplication::focusWidget(), OKBottomDlg->OKBtn);
        QTest::keyClick(OKBottomDlg->OKBtn, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

void HelpWindowTest::centredFirstThenWhereLeft()
{
    StartedProgram program;
    writeHelp(program, kFirstHelp);
    OKBottomDlg->show();
    // Allows for rounding when sizes are odd or even: one pixel off along one axis passes, one
    // pixel along both adds up to 2 and fails.
    QVERIFY((OKBottomDlg->frameGeometry().center() - ScreenCentre()).manhattanLength() <= 1);
    // Far enough from the centre that centring the window again would fail the last comparison.
    const QPoint moved = OKBottomDlg->pos() + QPoint(-120, 70);
    MoveAsTheUserDoes(*OKBottomDlg, moved);
    OKBottomDlg->close();
    OKBottomDlg->show();
    QCOMPARE(OKBottomDlg->pos(), moved);
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    HelpWindowTest test;
    // The arguments are passed on so that single tests can be picked on the command line; the exit
    // code is non-zero when a test fails.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_helpwindow.moc"
