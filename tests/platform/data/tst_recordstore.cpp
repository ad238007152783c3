// The snapshot store: records read in parts and joined, values kept once when they repeat, the
// key that is the rowid, and the records stored or changed after the reading.

#include "platform/data/snapshot/RecordStore.h"
#include "platform/data/snapshot/SnapshotOrder.h"
#include "platform/data/snapshot/TextOrder.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using Values = std::vector<std::optional<QByteArray>>;

std::vector<std::optional<QByteArrayView>> views(const Values &values)
{
    std::vector<std::optional<QByteArrayView>> result;
    for (const auto &v : values)
        result.push_back(v ? std::optional<QByteArrayView>(*v) : std::nullopt);
    return result;
}

void addRecord(RecordStore::Part &part, std::int64_t rowId, const Values &values)
{
    part.BeginRecord(rowId);
    for (const auto &v : values)
        part.AddValue(v ? std::optional<QByteArrayView>(*v) : std::nullopt);
}

Values valuesOf(const RecordStore &store, int slot)
{
    Values values;
    for (int f = 0; f < store.FieldCount(); ++f) {
        const auto v = store.Value(slot, f);
        values.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    }
    return values;
}

// Records of three fields as a catalogue has them: a key equal to the rowid, a value from a
// short list (a publisher) and one that hardly repeats (a title), some missing or empty.
Values generated(std::int64_t rowId, int i)
{
    static const char *publishers[] = {"Просвещение", "Наука", "Детская литература", "АСТ"};
    std::optional<QByteArray> title = QByteArray("Книга ") + QByteArray::number(i * 7919 % 100003);
    if (i % 13 == 0)
        title = std::nullopt;
    if (i % 17 == 0)
        title = QByteArray();
    return {QByteArray::number(rowId), QByteArray(publishers[i % 4]), title};
}

} // namespace

class RecordStoreTest : public QObject {
    Q_OBJECT
private slots:
    void partsJoinInOrder_data();
    void partsJoinInOrder();
    void repeatsAreKeptOnce();
    void longAndOddValues_data();
    void longAndOddValues();
    void changesAfterJoining();
    void orderIsTheFullComparisons();
    void deliveryOrderLeavesOutTheDeleted_data();
    void deliveryOrderLeavesOutTheDeleted();
};

void RecordStoreTest::partsJoinInOrder_data()
{
    QTest::addColumn<QList<int>>("partSizes");
    QTest::newRow("one part") << QList<int>{5000};
    QTest::newRow("several parts") << QList<int>{3000, 1, 0, 7000, 2500};
    QTest::newRow("nothing") << QList<int>{0, 0};
}

void RecordStoreTest::partsJoinInOrder()
{
    QFETCH(QList<int>, partSizes);
    std::vector<RecordStore::Part> parts;
    std::vector<std::pair<std::int64_t, Values>> expected;
    std::int64_t rowId = -3; // negative and gapped rowids are rowids too
    int i = 0;
    for (int size : partSizes) {
        RecordStore::Part part(3, 1024); // too small on purpose: the arena grows
        for (int r = 0; r < size; ++r, ++i, rowId += 1 + i % 3) {
            expected.emplace_back(rowId, generated(rowId, i));
            addRecord(part, rowId, expected.back().second);
        }
        QCOMPARE(part.RecordCount(), size);
        parts.push_back(std::move(part));
    }
    RecordStore store(3);
    store.Join(std::move(parts));
    QCOMPARE(store.SlotCount(), int(expected.size()));
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        QCOMPARE(store.RowId(slot), expected[size_t(slot)].first);
        QCOMPARE(valuesOf(store, slot), expected[size_t(slot)].second);
        QVERIFY(!store.IsDeleted(slot));
    }
}

void RecordStoreTest::repeatsAreKeptOnce()
{
    RecordStore::Part part(3, 1 << 20);
    size_t textBytes = 0;
    for (int i = 0; i < 20000; ++i) {
        const Values values = generated(i + 1, i);
        for (const auto &v : values)
            textBytes += v ? size_t(v->size()) : 0;
        addRecord(part, i + 1, values);
    }
    std::vector<RecordStore::Part> parts;
    parts.push_back(std::move(part));
    RecordStore store(3);
    store.Join(std::move(parts));
    // The keys and the publishers cost a byte or two each instead of their text.
    QVERIFY2(store.ArenaBytes() < textBytes * 3 / 4,
             qPrintable(QStringLiteral("%1 bytes for %2 of text").arg(store.ArenaBytes()).arg(textBytes)));
    QCOMPARE(valuesOf(store, 19999), generated(20000, 19999));
}

void RecordStoreTest::longAndOddValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("long, a header of two bytes") << QByteArray(300, 'x');
    QTest::newRow("very long, a header of three bytes") << QByteArray(70000, 'y');
    QTest::newRow("the rowid's digits in a text column") << QByteArray("42");
    QTest::newRow("zero bytes inside") << QByteArray("a\0b\0c", 5);
    QTest::newRow("shortest that is looked up") << QByteArray("abcd");
}

void RecordStoreTest::longAndOddValues()
{
    QFETCH(QByteArray, value);
    RecordStore::Part part(2, 16);
    for (int i = 0; i < 300; ++i)
        addRecord(part, 42 + (i % 2) * 1000 + i,
                  {value, i % 3 ? std::optional<QByteArray>(value) : std::nullopt});
    std::vector<RecordStore::Part> parts;
    parts.push_back(std::move(part));
    RecordStore store(2);
    store.Join(std::move(parts));
    for (int slot = 0; slot < 300; ++slot) {
        QCOMPARE(store.RowId(slot), 42 + (slot % 2) * 1000 + slot);
        QCOMPARE(valuesOf(store, slot),
                 (Values{value, slot % 3 ? std::optional<QByteArray>(value) : std::nullopt}));
    }
}

void RecordStoreTest::changesAfterJoining()
{
    RecordStore::Part part(3, 4096);
    for (int i = 0; i < 100; ++i)
        addRecord(part, i + 1, generated(i + 1, i));
    std::vector<RecordStore::Part> parts;
    parts.push_back(std::move(part));
    RecordStore store(3);
    store.Join(std::move(parts));

    // A record stored after the reading, its key the rowid the database gave it.
    const int added = store.Append(500, views({QByteArray("500"), QByteArray("Наука"), std::nullopt}));
    QCOMPARE(added, 100);
    QCOMPARE(store.RowId(added), 500);
    QCOMPARE(valuesOf(store, added), (Values{QByteArray("500"), QByteArray("Наука"), std::nullopt}));

    // Replacing with values that are views into the store itself, as posting an edit does.
    std::vector<std::optional<QByteArrayView>> own{store.Value(7, 0), store.Value(5, 1), store.Value(9, 2)};
    const Values expected{QByteArray("8"), store.Value(5, 1)->toByteArray(),
                          store.Value(9, 2)->toByteArray()};
    for (int i = 0; i < 50; ++i) { // enough to make the arena move
        store.Replace(7, own);
        own = {store.Value(7, 0), store.Value(7, 1), store.Value(7, 2)};
    }
    QCOMPARE(store.RowId(7), 8);
    QCOMPARE(valuesOf(store, 7), expected);
    QCOMPARE(valuesOf(store, 6), generated(7, 6));

    store.MarkDeleted(3);
    QVERIFY(store.IsDeleted(3));
    QVERIFY(!store.IsDeleted(4));
    QCOMPARE(store.RowId(3), 4);
}

// Titles as a catalogue has them: a few words, so long shared beginnings and many repeats, a
// case or a ё apart now and then, and the odd long or missing one. The order SortedBy builds
// from prefixes is the order of the full comparison, equal texts in the order of delivery.
void RecordStoreTest::orderIsTheFullComparisons()
{
    static const char16_t *words[] = {u"история",    u"История",    u"основы",   u"курс",
                                      u"литературы", u"математики", u"ёлка",     u"елка",
                                      u"мир",        u"и",          u"практикум"};
    QRandomGenerator random(7);
    RecordStore store(1);
    for (int i = 0; i < 20000; ++i) {
        QString title;
        const int count = 1 + random.bounded(i % 50 == 0 ? 12 : 4);
        for (int w = 0; w < count; ++w)
            title += (w ? QStringLiteral(" ") : QString()) +
                     QString::fromUtf16(words[random.bounded(int(std::size(words)))]);
        const QByteArray bytes = title.toUtf8();
        store.Append(i + 1, {i % 101 == 0 ? std::nullopt : std::optional<QByteArrayView>(bytes)});
    }
    std::vector<int> expected(size_t(store.SlotCount()));
    for (int slot = 0; slot < store.SlotCount(); ++slot)
        expected[size_t(slot)] = slot;
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return TextOrder::Compare(store.Value(a, 0).value_or(QByteArrayView()),
                                  store.Value(b, 0).value_or(QByteArrayView())) < 0;
    });
    QCOMPARE(SnapshotOrder::SortedBy(store, 0), expected);
}

void RecordStoreTest::deliveryOrderLeavesOutTheDeleted_data()
{
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("none") << QList<int>{} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("first and last") << QList<int>{0, 4} << QList<int>{1, 2, 3};
    QTest::newRow("one twice") << QList<int>{2, 2} << QList<int>{0, 1, 3, 4};
    QTest::newRow("all") << QList<int>{3, 1, 0, 4, 2} << QList<int>{};
}

void RecordStoreTest::deliveryOrderLeavesOutTheDeleted()
{
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, order);
    RecordStore store(1);
    for (int i = 0; i < 5; ++i)
        store.Append(i + 1, {QByteArrayView("книга")});
    for (int slot : deleted)
        store.MarkDeleted(slot);
    const std::vector<int> delivered = SnapshotOrder::DeliveryOrder(store);
    QCOMPARE(QList<int>(delivered.begin(), delivered.end()), order);
}

QTEST_GUILESS_MAIN(RecordStoreTest)
#include "tst_recordstore.moc"
