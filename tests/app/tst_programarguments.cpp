// The program reads no command-line arguments, and neither may Qt: options that Qt would take
// for itself (a caption for the first window, right-to-left layout, another widget style) must
// change nothing the librarian sees. The application object is built from such a command line.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "tests/support/TestCatalogue.h"

#include <QProxyStyle>
#include <QWindow>
#include <QtTest>

namespace {

// What the program is started with in this test, besides its name.
const char *const kQtOptions[] = {"-qwindowtitle", "Чужой заголовок", "-reverse", "-style", "windows"};

// The style under the program's own proxy: the one Qt picked, by name.
QString baseStyleName()
{
    QStyle *style = QApplication::style();
    if (auto *proxy = qobject_cast<QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

} // namespace

class ProgramArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void qtOptionsChangeNothing();
};

void ProgramArgumentsTest::qtOptionsChangeNothing()
{
    TestCatalogue files;
    files.Create();
    BoxRecorder boxes;
    Application->SetProgramDir(files.Directory());
    StartProgram(*Application);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    const QString caption = QStringLiteral("TEV База данных \"Томарий\"");
    QCOMPARE(Form1->windowTitle(), caption);
    QCOMPARE(Form1->windowHandle()->title(), caption);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(Form1->layoutDirection(), Qt::LeftToRight);
    QVERIFY2(baseStyleName().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0,
             qPrintable(baseStyleName()));
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    Application->DestroyForms();
}

int main(int argc, char **argv)
{
    std::vector<char *> startedWith{argv[0]};
    for (const char *option : kQtOptions)
        startedWith.push_back(const_cast<char *>(option));
    startedWith.push_back(nullptr);
    int count = int(startedWith.size()) - 1;
    TApplication application(count, startedWith.data());
    ProgramArgumentsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programarguments.moc"
