// The rich edit control: what LoadFromFile shows, how it fails without touching the content,
// and the selection hidden while the control has no focus.

#include "platform/failure/Exception.h"
#include "platform/richedit/TRichEdit.h"

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The message of the failure LoadFromFile raises, or nothing when it succeeds.
QString loadFailure(TRichEdit &edit, const QString &fileName)
{
    try {
        edit.LoadFromFile(fileName);
    } catch (const EFOpenError &failure) {
        return failure.Message();
    }
    return QString();
}

} // namespace

class RichEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsRtfAndPlainText_data();
    void showsRtfAndPlainText();
    void failedLoadKeepsContent_data();
    void failedLoadKeepsContent();
    void loadReplacesTypedTextForGood();
    void selectionHiddenWithoutFocus();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Relative names are taken from the current directory, as the help window passes them.
void RichEditTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void RichEditTest::showsRtfAndPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("firstWordBold");
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi {\\b Bold} and plain\\par}") << "Bold and plain"
                         << true;
    // The control markup of a file that is not RTF is text like any other.
    QTest::newRow("plain, every line end")
        << QByteArray("{\\b one}\r\ntwo\rthree\nfour") << "{\\b one}\ntwo\nthree\nfour" << false;
    QTest::newRow("plain, UTF-8") << QByteArray("Справка") << "Справка" << false;
}

void RichEditTest::showsRtfAndPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, firstWordBold);
    writeFile("help.rtf", bytes);
    TRichEdit edit;
    edit.setPlainText("earlier content");
    edit.LoadFromFile("help.rtf");
    QCOMPARE(edit.toPlainText(), text);
    QTextCursor first(edit.document());
    first.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(first.charFormat().fontWeight() == QFont::Bold, firstWordBold);
}

void RichEditTest::failedLoadKeepsContent_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("missing") << "help.rtf"
                             << "Cannot open file help.rtf" << false;
    QTest::newRow("missing, name as given") << "./docs/../help.rtf"
                                            << "Cannot open file ./docs/../help.rtf" << false;
    QTest::newRow("directory") << "folder.rtf"
                               << "Cannot open file folder.rtf" << false;
    // Neither may hang the window nor read without end.
    QTest::newRow("named pipe") << "pipe.rtf"
                                << "Cannot open file pipe.rtf" << false;
    QTest::newRow("link to an endless device") << "zero.rtf"
                                               << "Cannot open file zero.rtf" << false;
    QTest::newRow("link to a pipe") << "to-pipe.rtf"
                                    << "Cannot open file to-pipe.rtf" << false;
    QTest::newRow("no permission") << "locked.rtf"
                                   << "Cannot open file locked.rtf" << true;
    QTest::newRow("too large") << "huge.rtf"
                               << "Cannot open file huge.rtf: it is larger than 64 MB" << false;
    // The kernel refuses to read this file's first bytes although it opens.
    QTest::newRow("read error") << "/proc/self/mem"
                                << "Failed to Load Stream" << false;
}

void RichEditTest::failedLoadKeepsContent()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QFETCH(bool, unreadable);
    if (unreadable && ::geteuid() == 0)
        QSKIP("Permissions do not hold back the superuser");
    QVERIFY(QDir().mkdir("folder.rtf"));
    QCOMPARE(::mkfifo("pipe.rtf", 0600), 0);
    QVERIFY(QFile::link("/dev/zero", "zero.rtf"));
    QVERIFY(QFile::link("pipe.rtf", "to-pipe.rtf"));
    writeFile("locked.rtf", "{\\rtf1 secret}");
    QVERIFY(QFile::setPermissions("locked.rtf", QFileDevice::Permissions()));
    QFile huge("huge.rtf");
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(TRichEdit::kMaxFileBytes + 1)); // sparse: nothing is written
    huge.close();

    TRichEdit edit;
    edit.setPlainText("typed before");
    QCOMPARE(loadFailure(edit, fileName), message);
    QCOMPARE(edit.toPlainText(), QStringLiteral("typed before"));
}

// After a load the text typed into the old content cannot come back by Undo, and the caret
// starts at the top of the new text.
void RichEditTest::loadReplacesTypedTextForGood()
{
    writeFile("help.rtf", "{\\rtf1 From the file\\par}");
    TRichEdit edit;
    edit.LoadFromFile("help.rtf");
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, "typed");
    QVERIFY(edit.document()->isUndoAvailable());
    edit.LoadFromFile("help.rtf");
    QCOMPARE(edit.toPlainText(), QStringLiteral("From the file"));
    QVERIFY(!edit.document()->isUndoAvailable());
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("From the file"));
    QCOMPARE(edit.textCursor().position(), 0);
}

// The selection disappears when the focus leaves, without moving the view, and comes back when
// the focus returns.
void RichEditTest::selectionHiddenWithoutFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TRichEdit(&window);
    auto *button = new QPushButton("OK", &window);
    edit->setTabChangesFocus(true);
    edit->setFixedSize(200, 100);
    layout->addWidget(edit);
    layout->addWidget(button);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    edit->setPlainText(lines.join('\n'));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    QTextCursor selection(edit->document());
    selection.setPosition(5);
    selection.setPosition(9, QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    const int scrolled = edit->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    button->setFocus(Qt::TabFocusReason);
    QVERIFY(!edit->textCursor().hasSelection());
    QCOMPARE(edit->verticalScrollBar()->value(), scrolled);

    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->textCursor().anchor(), 5);
    QCOMPARE(edit->textCursor().position(), 9);
    QCOMPARE(edit->verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(RichEditTest)
#include "tst_richedit.moc"
