// Filter expressions: the quoted form the search builds, the wider syntax, and refusals.

#include "platform/data/snapshot/FilterExpression.h"
#include "platform/failure/Exception.h"

#include <QtTest>

namespace {

const QStringList kColumns = {QStringLiteral("Автор"), QStringLiteral("Год")};

bool accepts(const QString &expression, const QStringList &record)
{
    const FilterExpression filter = FilterExpression::Parse(expression, kColumns);
    std::vector<QByteArray> values;
    for (const QString &v : record)
        values.push_back(v.toUtf8());
    return filter.Accepts([&](int column) -> std::optional<QByteArrayView> {
        if (record[column] == QLatin1String("<null>"))
            return std::nullopt;
        return QByteArrayView(values[size_t(column)]);
    });
}

} // namespace

class FilterExpressionTest : public QObject {
    Q_OBJECT
private slots:
    void evaluates_data();
    void evaluates();
    void refuses_data();
    void refuses();
};

void FilterExpressionTest::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<bool>("passes");
    const QStringList tolstoy{"Толстой Л. Н.", "1998"};
    QTest::newRow("equal") << "Автор='Толстой Л. Н.'" << tolstoy << true;
    QTest::newRow("equal ignoring case") << "Автор='толстой л. н.'" << tolstoy << true;
    QTest::newRow("not equal") << "Автор='Толстой'" << tolstoy << false;
    QTest::newRow("blanks are kept") << "Автор=' Толстой Л. Н.'" << tolstoy << false;
    QTest::newRow("doubled quote") << "Автор='О''Генри'" << QStringList{"О'Генри", ""} << true;
    QTest::newRow("doubled quote, other text") << "Автор='О''Генри'" << QStringList{"ОГенри", ""} << false;
    QTest::newRow("no value never passes") << "Автор='Толстой'" << QStringList{"<null>", ""} << false;
    QTest::newRow("no value fails <> too") << "Автор<>'Толстой'" << QStringList{"<null>", ""} << false;
    QTest::newRow("column name case") << "автор='Толстой Л. Н.'" << tolstoy << true;
    QTest::newRow("bracketed column") << "[Год]='1998'" << tolstoy << true;
    QTest::newRow("blanks around") << "  Год = '1998'  " << tolstoy << true;
    QTest::newRow("and") << "Автор='Толстой Л. Н.' AND Год='1998'" << tolstoy << true;
    QTest::newRow("and fails") << "Автор='Толстой Л. Н.' and Год='1999'" << tolstoy << false;
    QTest::newRow("or") << "Год='1999' OR Год='1998'" << tolstoy << true;
    QTest::newRow("not and parentheses") << "NOT (Год='1999' OR Год='2000')" << tolstoy << true;
    QTest::newRow("less as text") << "Год<'2003'" << tolstoy << true;
    QTest::newRow("number literal as text") << "Год=1998" << tolstoy << true;
    QTest::newRow("empty expression passes all") << "" << tolstoy << true;
    QTest::newRow("a text with the word or")
        << "Автор='Толстой OR 1'" << QStringList{"Толстой OR 1", ""} << true;
}

void FilterExpressionTest::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, record);
    QFETCH(bool, passes);
    QCOMPARE(accepts(expression, record), passes);
}

void FilterExpressionTest::refuses_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown column") << "Объем='1'"
                                    << "unknown column \"Объем\"";
    QTest::newRow("quote not closed") << "Автор='Толстой"
                                      << "not closed";
    QTest::newRow("single quote in text") << "Автор='О'Генри'"
                                          << "unexpected";
    QTest::newRow("no operator") << "Автор 'Толстой'"
                                 << "comparison";
    QTest::newRow("no value") << "Автор="
                              << "quoted text expected";
    QTest::newRow("dangling and") << "Автор='a' AND"
                                  << "column name expected";
    QTest::newRow("parenthesis not closed") << "(Автор='a'"
                                            << "\")\" expected";
    QTest::newRow("SQL is not ours") << "Автор='a'; DROP TABLE Main"
                                     << "unexpected";
    QTest::newRow("deep nesting") << QString(200, u'(') + "Автор='a'" + QString(200, u')')
                                  << "nested too deeply";
}

void FilterExpressionTest::refuses()
{
    QFETCH(QString, expression);
    QFETCH(QString, reason);
    try {
        FilterExpression::Parse(expression, kColumns);
        QFAIL("accepted");
    } catch (const EDatabaseError &refused) {
        QVERIFY2(refused.Message().startsWith("Filter expression is not valid at position"),
                 qPrintable(refused.Message()));
        QVERIFY2(refused.Message().contains(reason), qPrintable(refused.Message()));
    }
}

QTEST_APPLESS_MAIN(FilterExpressionTest)
#include "tst_filterexpression.moc"
