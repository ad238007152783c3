// The maintenance tool's two languages: every text exists in both with the same placeholders,
// and the locale variables choose the language in the order the C library gives them.

#include "catalogue/Messages.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

QStringList placeholders(const QString &text)
{
    QStringList found;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
        found.append(m.captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

} // namespace

class ToolMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextInBothLanguages();
    void languageFromTheLocale_data();
    void languageFromTheLocale();
};

void ToolMessagesTest::everyTextInBothLanguages()
{
    for (int id = 0; id < int(Msg::Count); ++id) {
        const QString english = Tr(Msg(id), Language::English);
        const QString russian = Tr(Msg(id), Language::Russian);
        QVERIFY2(!english.isEmpty() && !russian.isEmpty(), qPrintable(QString::number(id)));
        QVERIFY2(english != russian, qPrintable(english));
        QCOMPARE(placeholders(russian), placeholders(english));
    }
}

void ToolMessagesTest::languageFromTheLocale_data()
{
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("russian");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("LANG Russian") << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << true;
    QTest::newRow("LANG English") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << false;
    QTest::newRow("LC_MESSAGES over LANG")
        << QByteArray() << QByteArray("C.UTF-8") << QByteArray("ru_RU.UTF-8") << false;
    QTest::newRow("LC_MESSAGES Russian") << QByteArray() << QByteArray("ru_UA") << QByteArray("C") << true;
    QTest::newRow("LC_ALL over both")
        << QByteArray("ru_RU.UTF-8") << QByteArray("C") << QByteArray("C") << true;
    QTest::newRow("LC_ALL C") << QByteArray("C.UTF-8") << QByteArray("ru_RU") << QByteArray("ru_RU") << false;
}

void ToolMessagesTest::languageFromTheLocale()
{
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, messages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, russian);
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("LC_ALL", all);
    set("LC_MESSAGES", messages);
    set("LANG", lang);
    QCOMPARE(LanguageFromEnvironment() == Language::Russian, russian);
}

QTEST_APPLESS_MAIN(ToolMessagesTest)
#include "tst_toolmessages.moc"
