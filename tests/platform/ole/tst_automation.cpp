// The late-bound automation layer: objects created by programmatic identifier, members called
// by name, the texts of its failures, and the release of every reference however a caller ends.

#include "platform/ole/AutomationObject.h"
#include "platform/ole/AutomationServers.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/excel/ExcelServer.h"

#include <QTest>

// A call as the recording server received it.
struct RecordedCall {
    QString member;
    InvokeKind kind;
    VariantList args;
};

// A server of four members that records every call. Workbooks hands out a child recorder that
// shares the log; Range refuses the reference "refused", as a server refuses a call.
class Recorder : public AutomationObject {
public:
    explicit Recorder(std::shared_ptr<std::vector<RecordedCall>> log) : log_(std::move(log)) {}

    Variant Invoke(int member, InvokeKind kind, const VariantList &args) override
    {
        const QString name = MemberNames()[member].toString();
        log_->push_back(RecordedCall{name, kind, args});
        if (name == u"Workbooks")
            return Variant(std::make_shared<Recorder>(log_));
        if (name == u"Visible" && kind == InvokeKind::PropertyGet)
            return Variant(true);
        if (name == u"Range" && args.at(0).AsString() == u"refused")
            throw EOleSysError(DISP_E_EXCEPTION, QStringLiteral("the cell is locked"));
        return Variant();
    }

protected:
    std::span<const QStringView> MemberNames() const override
    {
        static constexpr QStringView names[] = {u"Visible", u"Workbooks", u"Range", u"Add"};
        return names;
    }

private:
    std::shared_ptr<std::vector<RecordedCall>> log_;
};

Q_DECLARE_METATYPE(InvokeKind)

static_assert(!std::is_constructible_v<Variant, int>, "an integer must not become a Boolean");
static_assert(!std::is_constructible_v<Variant, const QObject *>, "a pointer must not become a Boolean");

class TestAutomation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsNewObjectEachTime_data();
    void createsNewObjectEachTime();
    void unknownIdentifierFailsWithSystemText();
    void errorTexts_data();
    void errorTexts();
    void builtInExcelServerIsRegistered();

    void callsReachMemberWithKindAndArguments();
    void memberNamesIgnoreCase_data();
    void memberNamesIgnoreCase();
    void missingMemberIsNamed_data();
    void missingMemberIsNamed();
    void callOnValueWithoutObjectFails();
    void accessorsRefuseOtherTypes();

    void lastReferenceReleasesObject();
    void failureMidwayReleasesEveryReference();

private:
    std::shared_ptr<std::vector<RecordedCall>> log_;
    std::vector<std::weak_ptr<Recorder>> created_;
};

static const QString RecorderId = QStringLiteral("Test.Recorder");

void TestAutomation::init()
{
    log_ = std::make_shared<std::vector<RecordedCall>>();
    created_.clear();
    RegisterAutomationServer(RecorderId, [this] {
        auto object = std::make_shared<Recorder>(log_);
        created_.push_back(object);
        return object;
    });
}

void TestAutomation::cleanup()
{
    UnregisterAutomationServer(RecorderId);
}

void TestAutomation::createsNewObjectEachTime_data()
{
    QTest::addColumn<QString>("progId");
    QTest::newRow("as registered") << "Test.Recorder";
    QTest::newRow("lower case") << "test.recorder";
    QTest::newRow("upper case") << "TEST.RECORDER";
}

void TestAutomation::createsNewObjectEachTime()
{
    QFETCH(QString, progId);
    const Variant first = CreateOleObject(progId);
    const Variant second = CreateOleObject(progId);

    QCOMPARE(first.Type(), VariantType::Object);
    QCOMPARE(created_.size(), 2u);
    QVERIFY(first.AsObject() == created_[0].lock());
    QVERIFY(second.AsObject() == created_[1].lock());
    QVERIFY(first.AsObject() != second.AsObject());
}

void TestAutomation::unknownIdentifierFailsWithSystemText()
{
    UnregisterAutomationServer(RecorderId);
    for (const QString &progId : {RecorderId, QStringLiteral("No.Such.Server"), QString()}) {
        try {
            CreateOleObject(progId);
            QFAIL(qPrintable(QStringLiteral("created an object for ") + progId));
        } catch (const EOleSysError &e) {
            QCOMPARE(e.ErrorCode(), CO_E_CLASSSTRING);
            QCOMPARE(e.Message(), u"Invalid class string");
        }
    }
    QVERIFY(created_.empty());
}

void TestAutomation::errorTexts_data()
{
    QTest::addColumn<OleErrorCode>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("class string") << CO_E_CLASSSTRING << "Invalid class string";
    QTest::newRow("member not found") << DISP_E_MEMBERNOTFOUND << "Member not found";
    QTest::newRow("type mismatch") << DISP_E_TYPEMISMATCH << "Type mismatch";
    QTest::newRow("parameter count") << DISP_E_BADPARAMCOUNT << "Invalid number of parameters";
    QTest::newRow("no text, eight digits") << OleErrorCode(0x8000ABCD) << "OLE error 8000ABCD";
    QTest::newRow("no text, leading zeros") << OleErrorCode(0x1) << "OLE error 00000001";
}

void TestAutomation::errorTexts()
{
    QFETCH(OleErrorCode, code);
    QFETCH(QString, text);
    QCOMPARE(OleErrorMessage(code), text);
    QCOMPARE(EOleSysError(code).Message(), text);
}

void TestAutomation::builtInExcelServerIsRegistered()
{
    // Never made visible, so releasing it writes nothing.
    const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
    QVERIFY(excel.AsObject()->FindMember(u"Range"));
    QVERIFY(excel.AsObject()->FindMember(u"WorkBooks"));
    QCOMPARE(excel.Get(QStringLiteral("Visible")).AsBool(), false);

    RegisterAutomationServer(QStringLiteral("excel.application"),
                             [this] { return std::make_shared<Recorder>(log_); });
    CreateOleObject(QStringLiteral("Excel.Application")).Put(QStringLiteral("Visible"), {true});
    RegisterExcelServer(ExcelServerOptions{});
    QCOMPARE(log_->size(), 1u);
    QCOMPARE(log_->front().member, u"Visible");
    // The built-in application object is back: it has no member "Add", unlike the recorder.
    QVERIFY(!CreateOleObject(QStringLiteral("Excel.Application")).AsObject()->FindMember(u"Add"));
}

void TestAutomation::callsReachMemberWithKindAndArguments()
{
    const Variant app = CreateOleObject(RecorderId);
    app.Put(QStringLiteral("Visible"), {true});
    const bool visible = app.Get(QStringLiteral("Visible")).AsBool();
    const Variant books = app.Call(QStringLiteral("Workbooks"));
    books.Call(QStringLiteral("Add"));
    app.Put(QStringLiteral("Range"), {"B7", QStringLiteral("Толстой Л.Н.")});

    QVERIFY(visible);
    QCOMPARE(books.Type(), VariantType::Object);
    const std::vector<RecordedCall> &calls = *log_;
    QCOMPARE(calls.size(), 5u);
    QCOMPARE(calls[0].member, u"Visible");
    QCOMPARE(calls[0].kind, InvokeKind::PropertyPut);
    QCOMPARE(calls[0].args.size(), 1u);
    QCOMPARE(calls[0].args[0].AsBool(), true);
    QCOMPARE(calls[1].kind, InvokeKind::PropertyGet);
    QVERIFY(calls[1].args.empty());
    QCOMPARE(calls[2].member, u"Workbooks");
    QCOMPARE(calls[2].kind, InvokeKind::Method);
    QCOMPARE(calls[3].member, u"Add");
    QCOMPARE(calls[3].kind, InvokeKind::Method);
    QCOMPARE(calls[4].member, u"Range");
    QCOMPARE(calls[4].kind, InvokeKind::PropertyPut);
    QCOMPARE(calls[4].args.size(), 2u);
    QCOMPARE(calls[4].args[0].AsString(), u"B7");
    QCOMPARE(calls[4].args[1].AsString(), u"Толстой Л.Н.");
}

void TestAutomation::memberNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("as the server spells it") << "Workbooks";
    QTest::newRow("as the export spells it") << "WorkBooks";
    QTest::newRow("lower case") << "workbooks";
    QTest::newRow("upper case") << "WORKBOOKS";
}

void TestAutomation::memberNamesIgnoreCase()
{
    QFETCH(QString, spelling);
    CreateOleObject(RecorderId).Call(spelling);
    QCOMPARE(log_->size(), 1u);
    QCOMPARE(log_->front().member, u"Workbooks");
}

void TestAutomation::missingMemberIsNamed_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<InvokeKind>("kind");
    QTest::newRow("method") << "Quit" << InvokeKind::Method;
    QTest::newRow("property get") << "ActiveSheet" << InvokeKind::PropertyGet;
    QTest::newRow("property put") << "Cells" << InvokeKind::PropertyPut;
    QTest::newRow("prefix of a member") << "Work" << InvokeKind::Method;
    QTest::newRow("member with a space") << "Range " << InvokeKind::PropertyPut;
}

void TestAutomation::missingMemberIsNamed()
{
    QFETCH(QString, member);
    QFETCH(InvokeKind, kind);
    const Variant app = CreateOleObject(RecorderId);
    try {
        switch (kind) {
        case InvokeKind::Method:
            app.Call(member);
            break;
        case InvokeKind::PropertyGet:
            app.Get(member);
            break;
        case InvokeKind::PropertyPut:
            app.Put(member, {"A1", "x"});
            break;
        }
        QFAIL("the call of a missing member went through");
    } catch (const EOleError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Method '%1' not supported by automation object").arg(member));
    }
    QVERIFY(log_->empty());
}

void TestAutomation::callOnValueWithoutObjectFails()
{
    for (const Variant &value : {Variant(), Variant(true), Variant("Excel.Application"),
                                 Variant(std::shared_ptr<AutomationObject>())}) {
        QVERIFY_THROWS_EXCEPTION(EOleError, value.Call(QStringLiteral("Workbooks")));
        QVERIFY_THROWS_EXCEPTION(EOleError, value.Put(QStringLiteral("Visible"), {true}));
    }
}

void TestAutomation::accessorsRefuseOtherTypes()
{
    const Variant text("true");
    const Variant boolean(false);
    QCOMPARE(text.AsString(), u"true");
    QCOMPARE(boolean.AsBool(), false);
    for (const auto &[value, readAs] :
         {std::pair{text, VariantType::Boolean}, std::pair{boolean, VariantType::Text},
          std::pair{Variant(), VariantType::Text}, std::pair{text, VariantType::Object}}) {
        try {
            switch (readAs) {
            case VariantType::Boolean:
                value.AsBool();
                break;
            case VariantType::Text:
                value.AsString();
                break;
            default:
                value.AsObject();
                break;
            }
            QFAIL("a value was read as another type");
        } catch (const EOleSysError &e) {
            QCOMPARE(e.ErrorCode(), DISP_E_TYPEMISMATCH);
        }
    }
}

void TestAutomation::lastReferenceReleasesObject()
{
    Variant app = CreateOleObject(RecorderId);
    Variant copy = app;
    Variant books = app.Call(QStringLiteral("Workbooks"));
    const std::weak_ptr<Recorder> appObject = created_.at(0);
    const std::weak_ptr<AutomationObject> booksObject = books.AsObject();

    app.Clear();
    QVERIFY(!appObject.expired());
    copy = Variant();
    QVERIFY(appObject.expired());
    QVERIFY(!booksObject.expired());
    books.Clear();
    QVERIFY(booksObject.expired());
}

// The same steps as an export, refused at one cell: every reference taken must be gone once
// the failure has left the function, while the refusal reaches the caller unchanged.
static void exportRefusedAtSecondCell()
{
    const Variant app = CreateOleObject(RecorderId);
    app.Put(QStringLiteral("Visible"), {true});
    const Variant books = app.Call(QStringLiteral("WorkBooks"));
    books.Call(QStringLiteral("Add"));
    app.Put(QStringLiteral("Range"), {"A1", "УДК"});
    app.Put(QStringLiteral("Range"), {"refused", "ББК"});
    app.Put(QStringLiteral("Range"), {"C1", "Автор"});
}

void TestAutomation::failureMidwayReleasesEveryReference()
{
    try {
        exportRefusedAtSecondCell();
        QFAIL("the refused cell did not fail");
    } catch (const EOleSysError &e) {
        QCOMPARE(e.ErrorCode(), DISP_E_EXCEPTION);
        QCOMPARE(e.Message(), u"the cell is locked");
    }
    QCOMPARE(log_->size(), 5u);
    QCOMPARE(created_.size(), 1u);
    QVERIFY(created_[0].expired());
    // The workbooks collection was only reachable through the results the calls returned.
    QCOMPARE(log_.use_count(), 1);
}

QTEST_APPLESS_MAIN(TestAutomation)
#include "tst_automation.moc"
