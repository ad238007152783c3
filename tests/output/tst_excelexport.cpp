// The export driven against a recording server registered as "Excel.Application": the exact
// calls it makes for a view, the view afterwards, and where each kind of failure stops it.

#include "catalogue/CatalogueSchema.h"
#include "output/ExcelExport.h"
#include "platform/data/Fields.h"
#include "platform/failure/Exception.h"
#include "platform/ole/AutomationObject.h"
#include "platform/ole/AutomationServers.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/excel/ExcelServer.h"
#include "tests/support/CatalogueView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>
#include <functional>

namespace {

const QString ProgId = QStringLiteral("Excel.Application");

// What the recording server does besides recording: which member it lacks, which cell it
// refuses, and what to look at the moment an application object is created.
struct ServerScript {
    QStringList log;
    QString missingMember;
    QString refusedCell;
    std::function<void()> onCreate;
};

QString describe(const Variant &value)
{
    switch (value.Type()) {
    case VariantType::Empty:
        return QStringLiteral("Empty");
    case VariantType::Boolean:
        return value.AsBool() ? QStringLiteral("true") : QStringLiteral("false");
    case VariantType::Text:
        return u'"' + value.AsString() + u'"';
    case VariantType::Object:
        return QStringLiteral("object");
    }
    return QString();
}

QString describe(const QString &role, InvokeKind kind, QStringView member, const VariantList &args)
{
    QStringList texts;
    for (const Variant &arg : args)
        texts.append(describe(arg));
    const char *how = kind == InvokeKind::Method ? "call" : kind == InvokeKind::PropertyGet ? "get" : "put";
    return QStringLiteral("%1 %2 %3(%4)").arg(role, QLatin1String(how), member, texts.join(u", "));
}

// An object of the recording server: the application object or its workbooks collection. It
// writes one line per call and one when its last reference is released.
class RecordedObject : public AutomationObject {
public:
    RecordedObject(QString role, std::span<const QStringView> members, std::shared_ptr<ServerScript> script)
        : role_(std::move(role)), script_(std::move(script))
    {
        for (QStringView member : members)
            if (member != script_->missingMember)
                members_.push_back(member);
    }
    ~RecordedObject() override { script_->log.append(QStringLiteral("release ") + role_); }

    Variant Invoke(int member, InvokeKind kind, const VariantList &args) override
    {
        const QStringView name = members_[size_t(member)];
        script_->log.append(describe(role_, kind, name, args));
        if (name == u"Workbooks")
            return Variant(
                std::make_shared<RecordedObject>(QStringLiteral("workbooks"), WorkbooksMembers, script_));
        if (name == u"Range" && args.at(0).AsString() == script_->refusedCell)
            throw EOleSysError(DISP_E_EXCEPTION, QStringLiteral("Ячейка защищена от изменений"));
        return Variant();
    }

    static constexpr QStringView ApplicationMembers[] = {u"Visible", u"Workbooks", u"Range"};
    static constexpr QStringView WorkbooksMembers[] = {u"Add"};

protected:
    std::span<const QStringView> MemberNames() const override { return members_; }

private:
    QString role_;
    std::shared_ptr<ServerScript> script_;
    std::vector<QStringView> members_;
};

// The lines the export's calls write, piece by piece.
QStringList prologue()
{
    return {"create application", "application put Visible(true)", "application call Workbooks()",
            "workbooks call Add()"};
}

QStringList row(int number, const QStringList &texts)
{
    QStringList lines;
    for (int column = 0; column < texts.size(); ++column)
        lines.append(QStringLiteral("application put Range(\"%1%2\", \"%3\")")
                         .arg(QChar(u'A' + column))
                         .arg(number)
                         .arg(texts[column]));
    return lines;
}

// The header texts as the librarian reads them, written out here rather than taken from the
// list the export uses, so that a change to that list shows up.
QStringList header()
{
    return row(1, {"УДК", "ББК", "Автор", "Название", "Издательство", "Год", "Объем", "ISBN"});
}

QStringList releases()
{
    return {"release workbooks", "release application"};
}

QStringList rows(const std::vector<BookRow> &records)
{
    QStringList lines;
    for (size_t i = 0; i < records.size(); ++i)
        lines += row(int(i) + 2, records[i]);
    return lines;
}

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2Рос=Рус)1", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "864 с.",
     "5-04-003498-5"},
    {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Наука", "1998", "320 с.",
     "5-02-011527-3"},
    {"51", "22.1", "Колмогоров А. Н.", "Основные понятия теории вероятностей", "Наука", "1974", "", "=1+1"},
    {"94(47)", "63.3(2)", "Ключевский В. О.", "Курс русской истории", "Мысль", "1987", "431 с.", ""},
    {"502.7", "20.1", "Арсеньев В. К.", "Дерсу Узала", "Наука", "1983", "239 с.", "0123456789"},
};

enum class ViewCase { Empty, FilteredAndSorted, CurrentInMiddle, NoExtent, PendingEdit };
enum class Failure {
    RefusedStore,
    UnknownServer,
    RefusedCell,
    MissingWorkBooks,
    MissingAdd,
    MissingRange,
    ClosedTable
};

} // namespace

Q_DECLARE_METATYPE(ViewCase)
Q_DECLARE_METATYPE(Failure)

class ExcelExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportsTheView_data();
    void exportsTheView();
    void readsFieldsByNameWhateverTheirOrder();
    void eachExportHasItsOwnApplication();
    void failureStopsTheExport_data();
    void failureStopsTheExport();

private:
    std::shared_ptr<ServerScript> script_;
};

void ExcelExportTest::init()
{
    script_ = std::make_shared<ServerScript>();
    RegisterAutomationServer(ProgId, [script = script_] {
        script->log.append(QStringLiteral("create application"));
        if (script->onCreate)
            script->onCreate();
        return std::make_shared<RecordedObject>(QStringLiteral("application"),
                                                RecordedObject::ApplicationMembers, script);
    });
}

void ExcelExportTest::cleanup()
{
    RegisterExcelServer(ExcelServerOptions{});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ExcelExportTest::exportsTheView_data()
{
    QTest::addColumn<std::vector<BookRow>>("catalogue");
    QTest::addColumn<ViewCase>("view");
    QTest::addColumn<std::vector<BookRow>>("exported");
    QTest::addColumn<int>("currentAfter");

    QTest::newRow("empty view: the header only")
        << std::vector<BookRow>{} << ViewCase::Empty << std::vector<BookRow>{} << -1;
    QTest::newRow("filtered and sorted view") << kBooks << ViewCase::FilteredAndSorted
                                              << std::vector<BookRow>{kBooks[4], kBooks[2], kBooks[1]} << 2;
    QTest::newRow("current record in the middle") << kBooks << ViewCase::CurrentInMiddle << kBooks << 4;
    QTest::newRow("no extent: an empty text in G")
        << std::vector<BookRow>{kBooks[2]} << ViewCase::NoExtent << std::vector<BookRow>{kBooks[2]} << 0;
    BookRow edited = kBooks[1];
    edited[2] = QStringLiteral("Пушкин Александр Сергеевич");
    QTest::newRow("pending edit stored first")
        << kBooks << ViewCase::PendingEdit
        << std::vector<BookRow>{kBooks[0], edited, kBooks[2], kBooks[3], kBooks[4]} << 4;
}

void ExcelExportTest::exportsTheView()
{
    QFETCH(std::vector<BookRow>, catalogue);
    QFETCH(ViewCase, view);
    QFETCH(std::vector<BookRow>, exported);
    QFETCH(int, currentAfter);

    TestCatalogue files;
    files.Create(catalogue);
    CatalogueView catalogueView(files);
    TADOTable &table = catalogueView.table;
    switch (view) {
    case ViewCase::FilteredAndSorted:
        table.SetIndexFieldNames(QStringLiteral("Автор"));
        table.SetFilter(QStringLiteral("Издательство='Наука'"));
        table.SetFiltered(true);
        break;
    case ViewCase::CurrentInMiddle:
        table.MoveBy(2);
        break;
    case ViewCase::PendingEdit:
        table.MoveBy(1);
        table.Edit();
        table.FieldByName(QStringLiteral("Автор"))->SetAsString(exported[1][2]);
        break;
    case ViewCase::Empty:
    case ViewCase::NoExtent:
        break;
    }

    // What the file and the table hold, and which cursor is up, when the application starts.
    std::vector<BookRow> storedAtStart;
    bool editPendingAtStart = true;
    Qt::CursorShape cursorAtStart = Qt::ArrowCursor;
    script_->onCreate = [&] {
        storedAtStart = files.Rows();
        editPendingAtStart = table.State() != dsBrowse;
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            cursorAtStart = cursor->shape();
    };

    ExportToExcel(table);

    QCOMPARE(script_->log, prologue() + header() + rows(exported) + releases());
    QCOMPARE(table.RecNo(), currentAfter);
    QCOMPARE(table.State(), dsBrowse);
    QVERIFY(!editPendingAtStart);
    QCOMPARE(cursorAtStart, Qt::WaitCursor);
    QCOMPARE(files.Rows(), storedAtStart);
    if (view == ViewCase::PendingEdit)
        QCOMPARE(storedAtStart[1][2], exported[1][2]);
    if (view == ViewCase::FilteredAndSorted) {
        QVERIFY(table.Filtered());
        QCOMPARE(table.IndexFieldNames(), QStringLiteral("Автор"));
    }
}

// Moving a grid column changes nothing in the export, which never looks at the grid; the nearest
// thing the table itself has is the order of its field list, and that must play no part either.
void ExcelExportTest::readsFieldsByNameWhateverTheirOrder()
{
    TestCatalogue files;
    files.Create({kBooks[0], kBooks[2]});
    QDir::setCurrent(files.Directory());
    TADOConnection connection;
    connection.ConnectionString = QString::fromLatin1(kCatalogueConnectionString);
    TADOTable table;
    table.Name = QStringLiteral("ADOTable1");
    table.Connection = &connection;
    table.TableName = kCatalogueTable;
    for (const int column : {6, 3, 7, 0, 5, 2, 1, 4})
        table.AddField(std::make_unique<TWideStringField>(QString(), BookColumnName(column), 50));
    table.AddField(std::make_unique<TAutoIncField>(QString(), kKeyColumn));
    connection.Open();
    table.Open();

    ExportToExcel(table);

    QCOMPARE(script_->log, prologue() + header() + rows({kBooks[0], kBooks[2]}) + releases());
}

void ExcelExportTest::eachExportHasItsOwnApplication()
{
    TestCatalogue files;
    files.Create({kBooks[3]});
    CatalogueView view(files);
    ExportToExcel(view.table);
    ExportToExcel(view.table);
    const QStringList once = prologue() + header() + rows({kBooks[3]}) + releases();
    QCOMPARE(script_->log, once + once);
}

void ExcelExportTest::failureStopsTheExport_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("currentAfter");

    const QStringList started = prologue() + header();
    QTest::newRow("store refused: no application started")
        << Failure::RefusedStore << "refused by a rule" << QStringList() << 1;
    QTest::newRow("no server under the identifier")
        << Failure::UnknownServer << "Invalid class string" << QStringList() << 1;
    QTest::newRow("a cell refused midway")
        << Failure::RefusedCell << "Ячейка защищена от изменений"
        << started + rows({kBooks[0], kBooks[1]}) + row(4, kBooks[2]).mid(0, 6) + releases() << 2;
    QTest::newRow("no member WorkBooks")
        << Failure::MissingWorkBooks << "Method 'WorkBooks' not supported by automation object"
        << prologue().mid(0, 2) + releases().mid(1) << 1;
    QTest::newRow("no member Add") << Failure::MissingAdd << "Method 'Add' not supported by automation object"
                                   << prologue().mid(0, 3) + releases() << 1;
    QTest::newRow("no member Range: the view does not move")
        << Failure::MissingRange << "Method 'Range' not supported by automation object"
        << prologue() + releases() << 1;
    QTest::newRow("closed table: an empty workbook")
        << Failure::ClosedTable << "ADOTable1: Cannot perform this operation on a closed dataset"
        << prologue() + releases() << -1;
}

void ExcelExportTest::failureStopsTheExport()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    QFETCH(QStringList, log);
    QFETCH(int, currentAfter);

    TestCatalogue files;
    files.Create({kBooks[0], kBooks[1], kBooks[2]});
    CatalogueView view(files);
    TADOTable &table = view.table;
    table.MoveBy(1);
    switch (failure) {
    case Failure::RefusedStore:
        files.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'refused by a "
                      "rule'); END;");
        table.Edit();
        table.FieldByName(QStringLiteral("Год"))->SetAsString(QStringLiteral("2010"));
        break;
    case Failure::UnknownServer:
        UnregisterAutomationServer(ProgId);
        break;
    case Failure::RefusedCell:
        script_->refusedCell = QStringLiteral("F4");
        break;
    case Failure::MissingWorkBooks:
        script_->missingMember = QStringLiteral("Workbooks");
        break;
    case Failure::MissingAdd:
        script_->missingMember = QStringLiteral("Add");
        break;
    case Failure::MissingRange:
        script_->missingMember = QStringLiteral("Range");
        break;
    case Failure::ClosedTable:
        table.Close();
        break;
    }

    QString raised;
    try {
        ExportToExcel(table);
    } catch (const Exception &e) {
        raised = e.Message();
    }

    QCOMPARE(raised, message);
    QCOMPARE(script_->log, log);
    QCOMPARE(table.RecNo(), currentAfter);
    if (failure == Failure::RefusedStore) {
        QCOMPARE(table.State(), dsEdit);
        QCOMPARE(table.FieldByName(QStringLiteral("Год"))->AsString(), QStringLiteral("2010"));
        QCOMPARE(files.Rows()[1][5], kBooks[1][5]);
    }
}

QTEST_MAIN(ExcelExportTest)
#include "tst_excelexport.moc"
