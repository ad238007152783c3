// The program's own help.rtf, as LibreOffice wrote it from help-source/help.html: it reads
// completely, its Russian text is intact, its headings and its table of keys are there, and
// it is up to date with its source.

#include "RtfTestSupport.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextTable>

namespace {

QString HelpText()
{
    return RtfText(ReadFile(QStringLiteral(HELP_RTF)));
}

QString SourceHtml()
{
    return QString::fromUtf8(ReadFile(QStringLiteral(HELP_HTML)));
}

// The text of the source's body, tags removed.
QString SourceText()
{
    QString html = SourceHtml();
    html = html.mid(html.indexOf(u"<body>"_qs));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html;
}

QTextTable *TableStartingWith(const QTextDocument &document, const QString &firstCell)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (table && table->cellAt(0, 0).firstCursorPosition().block().text() == firstCell)
            return table;
    }
    return nullptr;
}

QString CellText(QTextTable *table, int row, int column)
{
    return table->cellAt(row, column).firstCursorPosition().block().text();
}

} // namespace

class TestHelpText : public QObject {
    Q_OBJECT

private slots:
    void readsCompletely();
    void russianTextIsIntact();
    void keyTable();
    void headingsMatchTheSource();
    void spreadsheetIsNamedOnlyInTheMenuCaption();
    void coversEveryMenuAndWindow();
};

void TestHelpText::readsCompletely()
{
    QTextDocument document;
    const RtfReadResult result = ReadRtf(ReadFile(QStringLiteral(HELP_RTF)), document);
    QVERIFY(result.ok);
    QVERIFY(result.complete);
    QCOMPARE(result.skippedPictures, 0);
}

void TestHelpText::russianTextIsIntact()
{
    const QString text = HelpText();
    for (const QString &phrase :
         {u"База данных «Томарий»"_qs, u"Вы действительно хотите удалить эту запись?"_qs,
          u"Неверно указан тип поиска или поиковое поле пусто"_qs, u"«ё» и «е»"_qs,
          u"•\tEnter записывает введённое в поле"_qs, u" 1.\tВыберите «Поиск»"_qs,
          u"Поле\tЧто в нём\tДлина"_qs, u"ISBN\tмеждународный стандартный номер книги\t20"_qs})
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
    QVERIFY(!text.contains(QChar(u'\uFFFD')));
    // LibreOffice writes each Cyrillic letter as \u with a "?" for older readers; none of
    // those may show, so the text has exactly the question marks of its source.
    QCOMPARE(text.count(u'?'), SourceText().count(u'?'));
    for (const QString &name : {u"DejaVu"_qs, u"Heading"_qs, u"Text Body"_qs, u"Table Contents"_qs,
                                u"OpenSymbol"_qs, u"LibreOffice"_qs, u"Times New Roman"_qs})
        QVERIFY2(!text.contains(name), qPrintable(name));
}

void TestHelpText::keyTable()
{
    QTextDocument document;
    ReadRtf(ReadFile(QStringLiteral(HELP_RTF)), document);
    QTextTable *keys = TableStartingWith(document, u"Клавиша"_qs);
    QVERIFY(keys);
    QCOMPARE(keys->columns(), 2);
    QCOMPARE(CellText(keys, 0, 1), u"Действие"_qs);
    QStringList shown;
    for (int row = 1; row < keys->rows(); ++row)
        shown.append(CellText(keys, row, 0));
    for (const QString &key : {u"F2"_qs, u"Enter"_qs, u"Esc"_qs, u"Insert"_qs, u"Ctrl+Delete"_qs,
                               u"Tab, Shift+Tab"_qs, u"Ctrl+Home, Ctrl+End"_qs})
        QVERIFY2(shown.contains(key), qPrintable(key));
}

void TestHelpText::headingsMatchTheSource()
{
    // Every heading of the source is a paragraph of its own in help.rtf, bold and larger than
    // the text; a help.rtf not made again after the source changed fails here.
    QTextDocument document;
    ReadRtf(ReadFile(QStringLiteral(HELP_RTF)), document);
    const QTextCursor body = document.find(u"каталог книг библиотеки"_qs);
    QVERIFY(!body.isNull());
    const qreal bodySize = body.charFormat().fontPointSize();
    QVERIFY(bodySize > 0);

    const QRegularExpression heading(QStringLiteral("<h[1-3]>([^<]*)</h[1-3]>"));
    int count = 0;
    for (const QRegularExpressionMatch &match : heading.globalMatch(SourceHtml())) {
        const QString title = match.captured(1);
        // The heading, not a table cell of the same text.
        QTextBlock block = document.begin();
        while (block.isValid() && (block.text() != title || QTextCursor(block).currentTable()))
            block = block.next();
        QVERIFY2(block.isValid(), qPrintable(title));
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::NextCharacter);
        QVERIFY2(cursor.charFormat().fontWeight() == QFont::Bold, qPrintable(title));
        QVERIFY2(cursor.charFormat().fontPointSize() >= bodySize, qPrintable(title));
        ++count;
    }
    QVERIFY(count >= 10);
}

void TestHelpText::spreadsheetIsNamedOnlyInTheMenuCaption()
{
    const QString text = HelpText();
    QVERIFY(text.contains(u"Экспорт в MS Excel"_qs));
    QCOMPARE(text.count(u"Excel"_qs), text.count(u"Экспорт в MS Excel"_qs));
    QVERIFY(!text.contains(u"Microsoft"_qs));
}

// The librarian's help names every item of every menu, the Сервис menu's windows among them,
// and says where the program puts what it writes.
void TestHelpText::coversEveryMenuAndWindow()
{
    const QString text = HelpText();
    for (const QString &caption : {u"Экспорт в MS Excel"_qs,
                                   u"Печать"_qs,
                                   u"Выход"_qs,
                                   u"Добавить запись"_qs,
                                   u"Удалить запись"_qs,
                                   u"Сохранить изменения"_qs,
                                   u"Показать все"_qs,
                                   u"Поиск"_qs,
                                   u"Сортировка"_qs,
                                   u"Помощь"_qs,
                                   u"Написать письмо"_qs,
                                   u"О программе"_qs,
                                   u"Меню «Сервис»"_qs,
                                   u"Пополнение по ISBN… (Ctrl+I)"_qs,
                                   u"Импорт записей из файла…"_qs,
                                   u"Описание записи…"_qs,
                                   u"Каталожные карточки…"_qs,
                                   u"Список литературы…"_qs,
                                   u"Выдача и возврат… (F9)"_qs,
                                   u"Читатели…"_qs,
                                   u"Класс…"_qs,
                                   u"Резервная копия"_qs,
                                   u"«Сохранить изменения?»"_qs,
                                   u"Общий каталог на сервере"_qs,
                                   u"Если программа отказывается"_qs,
                                   u"в папке документов"_qs})
        QVERIFY2(text.contains(caption), qPrintable(caption));
    QVERIFY(!text.contains(u"временной папке"_qs));
}

QTEST_MAIN(TestHelpText)
#include "tst_helptext.moc"
