// The texts of the application and fatal error boxes, and the program directory rule.

#include "platform/application/TApplication.h"
#include "platform/failure/ErrorText.h"
#include "platform/failure/Exception.h"

#include <QRegularExpression>
#include <QtTest>

class ErrorTextTest : public QObject {
    Q_OBJECT
private slots:
    void applicationErrorText_data();
    void applicationErrorText();
    void fatalErrorText_data();
    void fatalErrorText();
    void fatalErrorNamesTypeModuleAndLocation();
    void programDirectory_data();
    void programDirectory();
};

void ErrorTextTest::applicationErrorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot perform this operation on a closed dataset"
                            << "Cannot perform this operation on a closed dataset.";
    QTest::newRow("Cyrillic letter") << "Нет файла"
                                     << "Нет файла.";
    QTest::newRow("digit") << "Ошибка 42"
                           << "Ошибка 42.";
    QTest::newRow("colon") << "Причина:"
                           << "Причина:.";
    QTest::newRow("question mark") << "Delete record?"
                                   << "Delete record?.";
    QTest::newRow("typographic quote") << "Файл «db.mdb»"
                                       << "Файл «db.mdb».";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("parenthesis") << "(a)"
                                 << "(a)";
    QTest::newRow("straight double quote") << "\"a\""
                                           << "\"a\"";
    QTest::newRow("apostrophe") << "'a'"
                                << "'a'";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("line break") << "a\n"
                                << "a\n";
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorTextTest::applicationErrorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ApplicationErrorText(message), shown);
}

void ErrorTextTest::fatalErrorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Error creating object"
                            << "Error creating object.";
    QTest::newRow("exclamation gets a stop") << "Stop!"
                                             << "Stop!.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorTextTest::fatalErrorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(FatalErrorText("EDatabaseError", "tomariy", 0x1a2b3c, message),
             "Exception EDatabaseError in module tomariy at 001A2B3C.\n" + shown);
}

void ErrorTextTest::fatalErrorNamesTypeModuleAndLocation()
{
    try {
        throw EDatabaseError(QStringLiteral("Error creating object.  Please verify"));
    } catch (const EDatabaseError &failure) {
        const QString text = FatalErrorText(FailureTypeName(failure), failure.ModuleName(),
                                            failure.Location(), FailureMessage(failure));
        static const QRegularExpression pattern(
            QStringLiteral("^Exception EDatabaseError in module tst_errortext at [0-9A-F]{8}\\.\nError "
                           "creating object\\.  Please verify\\.$"));
        QVERIFY2(pattern.match(text).hasMatch(), qPrintable(text));
        QVERIFY(failure.Location() != 0);
    }
}

void ErrorTextTest::programDirectory_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("directory");
    QTest::newRow("folder") << "/home/lib/Tomariy/tomariy"
                            << "/home/lib/Tomariy";
    QTest::newRow("root keeps its separator") << "/tomariy"
                                              << "/";
    QTest::newRow("nested") << "/opt/a b/c/tomariy"
                            << "/opt/a b/c";
}

void ErrorTextTest::programDirectory()
{
    QFETCH(QString, exe);
    QFETCH(QString, directory);
    QCOMPARE(ProgramDirectory(exe), directory);
}

QTEST_APPLESS_MAIN(ErrorTextTest)
#include "tst_errortext.moc"
