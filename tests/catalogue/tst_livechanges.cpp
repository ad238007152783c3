// Other programs' changes brought into an open table (TADOTable::ApplyChanges): values in place,
// new records at the end of the view, deleted ones gone with the current record moving to a
// neighbour, the order and filter applied at their next change as for records stored here, and
// the record being edited left alone. The changes are made up here, over a catalogue file; the
// feed that brings them from a server is tested in tst_serverlive.

#include "platform/data/Fields.h"
#include "tests/support/CatalogueView.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "1987", "", ""},
    {"821.161.1", "84(2)", "Гоголь Н. В.", "Мёртвые души", "Наука", "1990", "300", ""},
};
constexpr int kAuthor = 3; // field index: Key, УДК, ББК, Автор

// What a feed reports for record `key` holding `book`.
RecordChange changed(int key, const BookRow &book)
{
    RecordValues values{QByteArray::number(key)};
    for (const QString &value : book)
        values.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArray>(value.toUtf8()));
    return {key, values};
}

RecordChange deleted(int key)
{
    return {key, std::nullopt};
}

BookRow withAuthor(int key, const QString &author)
{
    BookRow book = kBooks[size_t(key - 1)];
    book[2] = author;
    return book;
}

struct Desk : CatalogueView {
    using CatalogueView::CatalogueView;
    QStringList authors() const
    {
        QStringList list;
        for (int row = 0; row < table.RowCount(); ++row)
            list.append(table.DisplayText(row, kAuthor));
        return list;
    }
    QString currentAuthor() { return table.FieldByName(QStringLiteral("Автор"))->AsString(); }
    void goTo(int row) { table.SetRecNo(row); }
};

} // namespace

class LiveChangesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void changedValuesShowInPlace();
    void newRecordJoinsTheEnd_data();
    void newRecordJoinsTheEnd();
    void deletedRecordLeaves_data();
    void deletedRecordLeaves();
    void lastRecordDeletedLeavesAnEmptyView();
    void recordBeingEditedIsNotTouched();
    void recordBeingTypedStaysAndCurrent();
    void orderIsAppliedAtTheNextFilterChange();
    void changedRecordStaysUntilTheFilterChanges();
    void repeatOfTheSnapshotChangesNothing();
    void latestNewsOfARecordCounts();

private:
    std::unique_ptr<TestCatalogue> files_;
};

void LiveChangesTest::init()
{
    files_ = std::make_unique<TestCatalogue>();
    files_->Create(kBooks);
}

void LiveChangesTest::changedValuesShowInPlace()
{
    Desk desk(*files_);
    desk.goTo(2);
    QSignalSpy changedRows(&desk.table, &TADOTable::RowChanged);
    QSignalSpy moves(&desk.table, &TADOTable::CurrentChanged);
    desk.table.ApplyChanges({changed(2, withAuthor(2, "Пушкин Александр"))});
    QCOMPARE(desk.authors(),
             QStringList({"Толстой Л. Н.", "Пушкин Александр", "Ключевский В. О.", "Гоголь Н. В."}));
    QCOMPARE(changedRows.size(), 1);
    QCOMPARE(changedRows[0][0].toInt(), 1);
    QCOMPARE(moves.size(), 0);
    QCOMPARE(desk.table.RecNo(), 2);
    QCOMPARE(desk.currentAuthor(), QStringLiteral("Ключевский В. О."));
}

void LiveChangesTest::newRecordJoinsTheEnd_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter") << QString() << "Чехов А. П."
                               << QStringList({"Толстой Л. Н.", "Пушкин А. С.", "Ключевский В. О.",
                                               "Гоголь Н. В.", "Чехов А. П."});
    QTest::newRow("passes the filter")
        << "УДК = '821.161.1'"
        << "Чехов А. П." << QStringList({"Толстой Л. Н.", "Пушкин А. С.", "Гоголь Н. В.", "Чехов А. П."});
    QTest::newRow("held off by the filter") << "Автор = 'Толстой Л. Н.'"
                                            << "Чехов А. П." << QStringList({"Толстой Л. Н."});
}

void LiveChangesTest::newRecordJoinsTheEnd()
{
    QFETCH(QString, filter);
    QFETCH(QString, author);
    QFETCH(QStringList, expected);
    Desk desk(*files_);
    if (!filter.isEmpty()) {
        desk.table.SetFilter(filter);
        desk.table.SetFiltered(true);
    }
    QSignalSpy inserted(&desk.table, &TADOTable::RowInserted);
    BookRow book = kBooks[0];
    book[2] = author;
    desk.table.ApplyChanges({changed(7, book)});
    QCOMPARE(desk.authors(), expected);
    QCOMPARE(inserted.size(), expected.contains(author) ? 1 : 0);
    QCOMPARE(desk.table.RecNo(), 0);
}

void LiveChangesTest::deletedRecordLeaves_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("currentAuthor");
    QTest::newRow("the current one: the next becomes current") << 1 << 2 << 1 << "Ключевский В. О.";
    QTest::newRow("the current last one: the one before") << 3 << 4 << 2 << "Ключевский В. О.";
    QTest::newRow("one above: the current record stays") << 2 << 1 << 1 << "Ключевский В. О.";
    QTest::newRow("one below: nothing moves") << 0 << 3 << 0 << "Толстой Л. Н.";
}

void LiveChangesTest::deletedRecordLeaves()
{
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(int, currentAfter);
    QFETCH(QString, currentAuthor);
    Desk desk(*files_);
    desk.goTo(current);
    QSignalSpy removed(&desk.table, &TADOTable::RowRemoved);
    desk.table.ApplyChanges({deleted(key)});
    QCOMPARE(desk.table.RecordCount(), 3);
    QVERIFY(!desk.authors().contains(kBooks[size_t(key - 1)][2]));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0][0].toInt(), key - 1);
    QCOMPARE(desk.table.RecNo(), currentAfter);
    QCOMPARE(desk.currentAuthor(), currentAuthor);
    // A record deleted elsewhere is not brought back by older news of it.
    desk.table.ApplyChanges({changed(key, kBooks[size_t(key - 1)])});
    QCOMPARE(desk.table.RecordCount(), 3);
}

void LiveChangesTest::lastRecordDeletedLeavesAnEmptyView()
{
    Desk desk(*files_);
    desk.table.ApplyChanges({deleted(1), deleted(2), deleted(3), deleted(4)});
    QCOMPARE(desk.table.RecordCount(), 0);
    QCOMPARE(desk.table.RecNo(), -1);
    QVERIFY(desk.table.Eof());
    desk.table.ApplyChanges({changed(9, kBooks[0])});
    QCOMPARE(desk.table.RecNo(), 0);
    QCOMPARE(desk.currentAuthor(), QStringLiteral("Толстой Л. Н."));
}

// The record being edited keeps what the librarian sees and types; the news of it is shown once
// the edit ends without a store. Other records change around it, and it stays current.
void LiveChangesTest::recordBeingEditedIsNotTouched()
{
    Desk desk(*files_);
    desk.goTo(1);
    desk.table.Edit();
    desk.table.FieldByName(QStringLiteral("Название"))->SetAsString(QStringLiteral("Онегин"));
    desk.table.ApplyChanges({changed(2, withAuthor(2, "Другой автор")), deleted(1)});
    QCOMPARE(desk.table.State(), dsEdit);
    QVERIFY(desk.table.Modified());
    QCOMPARE(desk.table.RecNo(), 0);
    QCOMPARE(desk.currentAuthor(), QStringLiteral("Пушкин А. С."));
    QCOMPARE(desk.table.FieldByName(QStringLiteral("Название"))->AsString(), QStringLiteral("Онегин"));
    desk.table.ApplyChanges({deleted(2)}); // held back as well
    QCOMPARE(desk.table.RecordCount(), 3);

    desk.table.Cancel();
    desk.table.ApplyChanges({});
    QCOMPARE(desk.authors(), QStringList({"Ключевский В. О.", "Гоголь Н. В."}));
    QCOMPARE(desk.table.RecNo(), 0);
}

void LiveChangesTest::recordBeingTypedStaysAndCurrent()
{
    Desk desk(*files_);
    desk.goTo(2);
    desk.table.Insert(); // above Ключевский, at row 2
    desk.table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Новый"));
    desk.table.ApplyChanges({deleted(1), changed(8, withAuthor(1, "Чехов А. П."))});
    QCOMPARE(desk.table.State(), dsInsert);
    QCOMPARE(desk.table.RecNo(), 1);
    QCOMPARE(desk.authors(),
             QStringList({"Пушкин А. С.", "Новый", "Ключевский В. О.", "Гоголь Н. В.", "Чехов А. П."}));
    QCOMPARE(desk.currentAuthor(), QStringLiteral("Новый"));
    desk.table.Post();
    QCOMPARE(desk.table.RecordCount(), 5);
    QCOMPARE(desk.currentAuthor(), QStringLiteral("Новый"));
}

// Under an order, a record whose key of the order changed elsewhere keeps its row, as one
// stored here does, and so does a new one at the end; the next filter change sorts them in.
void LiveChangesTest::orderIsAppliedAtTheNextFilterChange()
{
    Desk desk(*files_);
    desk.table.SetIndexFieldNames(QStringLiteral("Автор"));
    QCOMPARE(desk.authors(),
             QStringList({"Гоголь Н. В.", "Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н."}));
    desk.table.ApplyChanges({changed(4, withAuthor(4, "Ясный")), changed(6, withAuthor(1, "Бунин И. А."))});
    QCOMPARE(desk.authors(),
             QStringList({"Ясный", "Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н.", "Бунин И. А."}));
    desk.table.SetFiltered(true);
    QCOMPARE(desk.authors(),
             QStringList({"Бунин И. А.", "Ключевский В. О.", "Пушкин А. С.", "Толстой Л. Н.", "Ясный"}));
}

void LiveChangesTest::changedRecordStaysUntilTheFilterChanges()
{
    Desk desk(*files_);
    desk.table.SetFilter(QStringLiteral("УДК = '821.161.1'"));
    desk.table.SetFiltered(true);
    BookRow moved = kBooks[0];
    moved[0] = QStringLiteral("94(47)");
    desk.table.ApplyChanges({changed(1, moved)});
    QCOMPARE(desk.authors(), QStringList({"Толстой Л. Н.", "Пушкин А. С.", "Гоголь Н. В."}));
    QCOMPARE(desk.table.FieldByName(QStringLiteral("УДК"))->AsString(), QStringLiteral("94(47)"));
    desk.table.SetFilter(QStringLiteral("УДК = '94(47)'"));
    QCOMPARE(desk.authors(), QStringList({"Толстой Л. Н.", "Ключевский В. О."}));
}

// The echo of a store made here, and news already in the snapshot, send no notice at all.
void LiveChangesTest::repeatOfTheSnapshotChangesNothing()
{
    Desk desk(*files_);
    desk.table.Append();
    desk.table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Чехов А. П."));
    desk.table.Post();
    const int key = desk.table.FieldByName(QStringLiteral("Key"))->AsString().toInt();
    QSignalSpy changedRows(&desk.table, &TADOTable::RowChanged);
    QSignalSpy inserted(&desk.table, &TADOTable::RowInserted);
    BookRow echo(8);
    echo[2] = QStringLiteral("Чехов А. П.");
    desk.table.ApplyChanges({changed(key, echo), changed(1, kBooks[0])});
    QCOMPARE(changedRows.size(), 0);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(desk.table.RecordCount(), 5);
}

void LiveChangesTest::latestNewsOfARecordCounts()
{
    Desk desk(*files_);
    desk.table.ApplyChanges({changed(3, withAuthor(3, "Первая правка")),
                             changed(3, withAuthor(3, "Вторая правка")), changed(11, kBooks[0]),
                             deleted(11)});
    QCOMPARE(desk.authors(), QStringList({"Толстой Л. Н.", "Пушкин А. С.", "Вторая правка", "Гоголь Н. В."}));
}

QTEST_MAIN(LiveChangesTest)
#include "tst_livechanges.moc"
