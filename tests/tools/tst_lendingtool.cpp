// The companion tool's readers and loans, run as a librarian runs them, on a file and on the test
// server: each command's forms and refusals (a refused command exits with its reason and stores
// nothing), the files written readable by their owner only, the move of the classes, and the
// reader role kept from every reader and loan.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/EngineCatalogue.h"
#include "tests/support/MissingService.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QtTest>
#include <sys/stat.h>

namespace {

// Kept apart from tool() because two tests start the program themselves, without waiting for it to
// end.
const QString kTool = QStringLiteral(TOOL_PATH);

// Russian is the default in this file, as most expected texts are Russian; a check of English
// wording has to ask for it.
ToolRun tool(const QStringList &arguments, const LocaleSettings &locale = kRussianLocale)
{
    return RunProgram(kTool, arguments, locale);
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty text, so a missing export fails in the
    // comparison that follows and not here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties an existing file, and the file is closed when the function
    // returns, so a tool started next reads exactly these bytes.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

// The tests build their state through lending() or a catalogue of their own, act through the tool,
// and then read the store directly, so a command's message is checked against what was stored.
// Slots whose _data calls AddEngineRows fetch onServer and run on a file and on the server.
class LendingToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void commandsAndRefusals_data();
    void commandsAndRefusals();
    void filesOwnerOnly_data();
    void filesOwnerOnly();
    void refusedImportAddsNobody_data() { AddEngineRows(); }
    void refusedImportAddsNobody();
    void promoteMovesEveryClass_data() { AddEngineRows(); }
    void promoteMovesEveryClass();
    void readerRoleSeesNoReaders();
    void twoWorkstationsLendOneCopy_data() { AddEngineRows(); }
    void twoWorkstationsLendOneCopy();
    void lendWaitsForTheReaderHeldElsewhere();
    void checkNamesWhatIsWrong();
    void termFromTheConfigBesideTheFile();
    void backupsHoldReadersWhereTheRoleMaySee();
    void fileBackupHoldsThemOwnerOnly();
    void restoreAndCopyCarryReadersToTheServer();

private:
    // A catalogue with TwoBooks, copies 1500 to 1502, the readers R000001 (Иванова, 5А) and
    // R000002 (Петров, 11Б), and copy 1500 out to R000001 from 2027-02-01 to 2027-02-15.
    QString lending(bool onServer);
    QString path(const QString &name) const { return dir_->filePath(name); }
    // Opens the store anew on each call, so it reports what other processes have committed and
    // keeps nothing open between runs of the tool.
    std::vector<Loan> loans(const QString &catalogue) const
    {
        return OpenCatalogueStore(CatalogueAddress(catalogue))->Lending().Loans();
    }

    // Holds the files that the tests write and the tool exports. init() replaces it, and the old
    // folder is deleted with its object.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EngineCatalogue> catalogue_;
};

// Qt Test calls this before each test function and each data row, so no row finds the files or the
// catalogue of the one before.
void LendingToolTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    catalogue_.reset();
}

QString LendingToolTest::lending(bool onServer)
{
    catalogue_ = std::make_unique<EngineCatalogue>(onServer);
    const QString catalogue = catalogue_->Address();
    // The two prices are written with a decimal comma and a decimal point, and the list has to be
    // accepted with both.
    writeFile(path(QStringLiteral("items.csv")), "Key;Экземпляров;Цена\n1;2;350,00\n2;1;911.48\n");
    // There is no column for cards, so the tool numbers the readers itself, in the order of the
    // lines: Иванова R000001, Петров R000002.
    writeFile(path(QStringLiteral("readers.csv")),
              "Фамилия;Имя;Отчество;Класс\nИванова;Мария;Петровна;5А\nПетров;Пётр;;11Б\n");
    // The steps build on one another: lending needs both the received copies and the imported
    // readers. No due date is given, so the usual term of 14 days applies, from 2027-02-01 to
    // 2027-02-15.
    for (const QStringList &arguments :
         {QStringList{"receive", catalogue, path("items.csv"), "--date", "2027-01-10", "--source", "дар",
                      "--first-inventory", "1500"},
          QStringList{"readers-import", catalogue, path("readers.csv")},
          QStringList{"lend", catalogue, "--reader", "R000001", "--copy", "1500", "--date", "2027-02-01"}}) {
        const ToolRun run = tool(arguments);
        // QVERIFY cannot be used in a function that returns a value, since it leaves by a plain
        // return. Without this state no later check means anything, so a failure here stops the
        // program.
        if (run.code != 0)
            qFatal("%s: %s", qPrintable(arguments[0]), qPrintable(run.err));
    }
    return catalogue;
}

// The starting point is the state of lending(): one loan, and it is out. A refused row therefore
// expects 1 and 1, a further loan 2 and 2, and a return 1 and 0.
void LendingToolTest::commandsAndRefusals_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QStringList>("arguments"); // after the command's catalogue
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said"); // in what it printed, out or err
    QTest::addColumn<int>("loansAfter");
    QTest::addColumn<int>("outAfter");
    QTest::addColumn<QString>("lastOverride");
    // Each case is added for the file and for the server with the same expectations, so the two
    // engines cannot drift apart in wording, codes or stored loans.
    for (const bool onServer : {false, true}) {
        const char *engine = onServer ? "server" : "file";
        // The card typed as r000002 must find R000002. The due date comes from the default term: 2
        // February plus 14 days is 16 February.
        QTest::addRow("%s: lend, the card in small letters", engine)
            << onServer
            << QStringList{"lend", "--reader", "r000002", "--copy", "1501", "--date", "2027-02-02"} << 0
            << "Выдан инв. № 1501 (Толстой Л. Н. Война и мир) читателю Петров П. до 16.02.2027" << 2 << 2
            << "";
        QTest::addRow("%s: lend until --due", engine)
            << onServer << QStringList{"lend",   "--reader",   "R000002", "--copy",    "1501",
                                       "--date", "2027-02-02", "--due",   "2027-03-01"}
            << 0 << "до 01.03.2027" << 2 << 2 << "";
        // The message names the present holder, the class and the day of issue, so that the
        // librarian knows whom to ask.
        QTest::addRow("%s: lend a copy out already", engine)
            << onServer
            << QStringList{"lend", "--reader", "R000002", "--copy", "1500", "--date", "2027-02-02"} << 1
            << "Экземпляр инв. № 1500 выдан другому читателю: Иванова М. П., 5А, с 01.02.2027" << 1 << 1
            << "";
        QTest::addRow("%s: lend a copy the reader has", engine)
            << onServer
            << QStringList{"lend", "--reader", "R000001", "--copy", "1500", "--date", "2027-02-02"} << 1
            << "уже выдан этому читателю" << 1 << 1 << "";
        QTest::addRow("%s: lend to an unknown card", engine)
            << onServer << QStringList{"lend", "--reader", "X9", "--copy", "1501"} << 1
            << "ни у одного читателя нет билета X9" << 1 << 1 << "";
        QTest::addRow("%s: lend an unknown barcode", engine)
            << onServer << QStringList{"lend", "--reader", "R000002", "--copy", "9999"} << 1
            << "Штрихкода «9999» нет в каталоге" << 1 << 1 << "";
        // Copy 1500 was due on 2027-02-15, so on 1 March its reader has an overdue book. The
        // refusal points to the option that lifts it.
        QTest::addRow("%s: lend to a reader with an overdue book", engine)
            << onServer
            << QStringList{"lend", "--reader", "R000001", "--copy", "1501", "--date", "2027-03-01"} << 1
            << "--override" << 1 << 1 << "";
        // The same loan as in the row before, now with a reason. The reason must be stored with
        // the loan, which the last column checks.
        QTest::addRow("%s: lend overriding the overdue book", engine)
            << onServer << QStringList{"lend",   "--reader",   "R000001",    "--copy",       "1501",
                                       "--date", "2027-03-01", "--override", "нужна к уроку"}
            << 0 << "Выдан инв. № 1501" << 2 << 2 << "нужна к уроку";
        // The due date is one day before the issue. That is a contradiction within the arguments,
        // so the code is 2 and not 1.
        QTest::addRow("%s: lend due before the loan", engine)
            << onServer << QStringList{"lend",   "--reader",   "R000002", "--copy",    "1501",
                                       "--date", "2027-02-02", "--due",   "2027-02-01"}
            << 2 << "раньше дня выдачи" << 1 << 1 << "";
        QTest::addRow("%s: lend without --copy", engine)
            << onServer << QStringList{"lend", "--reader", "R000002"} << 2 << "--copy" << 1 << 1 << "";
        // A return closes the loan but does not delete it: one loan stays stored, and none is out.
        QTest::addRow("%s: return", engine)
            << onServer << QStringList{"return", "--copy", "1500", "--date", "2027-02-10"} << 0
            << "Возвращён инв. № 1500" << 1 << 0 << "";
        QTest::addRow("%s: return a copy that is in", engine)
            << onServer << QStringList{"return", "--copy", "1501"} << 1 << "не выдан: возвращать нечего" << 1
            << 1 << "";
        // Copy 1500 went out on 2027-02-01; a return dated 20 January is refused and the loan
        // stays open.
        QTest::addRow("%s: return before the loan", engine)
            << onServer << QStringList{"return", "--copy", "1500", "--date", "2027-01-20"} << 2
            << "раньше дня выдачи" << 1 << 1 << "";
        // FOLDER is replaced by the test's own folder, a path that exists but is not a file.
        QTest::addRow("%s: readers from a folder", engine)
            << onServer << QStringList{"readers-import", "FOLDER"} << 1 << "не является обычным файлом" << 1
            << 1 << "";
        QTest::addRow("%s: readers into a PDF", engine)
            << onServer << QStringList{"readers", "OUT.pdf"} << 2 << "записывает файл CSV" << 1 << 1 << "";
    }
}

void LendingToolTest::commandsAndRefusals()
{
    QFETCH(bool, onServer);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(int, loansAfter);
    QFETCH(int, outAfter);
    QFETCH(QString, lastOverride);
    SKIP_UNLESS_ENGINE(onServer);
    const QString catalogue = lending(onServer);
    // The rows leave out the catalogue, which is made just now; its place is directly after the
    // command name.
    arguments.insert(1, catalogue);
    // The dot is part of what is replaced, so OUT.pdf becomes the path of out.pdf with its ending
    // kept.
    arguments.replaceInStrings(QStringLiteral("OUT."), path(QStringLiteral("out.")));
    arguments.replaceInStrings(QStringLiteral("FOLDER"), dir_->path());
    const ToolRun run = tool(arguments);
    QVERIFY2(run.code == code, qPrintable(run.out + run.err));
    // The two streams are searched together because a row may be a success or a refusal; the exit
    // code has already told them apart.
    QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
    const std::vector<Loan> stored = loans(catalogue);
    QCOMPARE(int(stored.size()), loansAfter);
    QCOMPARE(int(std::count_if(stored.begin(), stored.end(), [](const Loan &loan) { return loan.IsOut(); })),
             outAfter);
    // lending() has stored a loan, so the list is not empty. The last entry is the newest loan: in
    // the overriding row it carries the reason, in the others it is empty.
    QCOMPARE(stored.back().override, lastOverride);
}

void LendingToolTest::filesOwnerOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("header");
    // The three exports of loans share these columns; the overdue list adds the number of days at
    // the end.
    const QByteArray loans =
        "Билет,Фамилия,Класс,Инвентарный номер,Штрихкод,Автор,Название,Выдан,Срок,Возвращён";
    QTest::newRow("readers") << QStringList{"readers", "out.csv"}
                             << QByteArray("Билет,Фамилия,Имя,Отчество,Класс,Категория,Выбыл");
    QTest::newRow("loans") << QStringList{"loans", "out.csv"} << loans;
    QTest::newRow("loans out only") << QStringList{"loans", "out.csv", "--out-only"} << loans;
    // On 2027-03-01 the loan due on 15 February is overdue, and its reader is in 5А, so the chosen
    // class still gives a line to check.
    QTest::newRow("overdue CSV") << QStringList{"overdue", "out.csv", "--date", "2027-03-01", "--class", "5А"}
                                 << loans + ",Дней просрочки";
    // PDF and ODT are recognised by their first bytes, the PDF signature and the zip signature of
    // OpenDocument.
    QTest::newRow("overdue PDF") << QStringList{"overdue", "out.pdf", "--date", "2027-03-01"}
                                 << QByteArray("%PDF");
    QTest::newRow("overdue ODT") << QStringList{"overdue", "out.odt", "--date", "2027-03-01"}
                                 << QByteArray("PK");
}

void LendingToolTest::filesOwnerOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, header);
    const QString catalogue = lending(false);
    const QString out = path(arguments[1]);
    // The output name is made a full path first and the catalogue inserted before it afterwards;
    // the other way round, index 1 would already be the catalogue.
    arguments[1] = out;
    arguments.insert(1, catalogue);
    const ToolRun run = tool(arguments);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(out).constData(), &status), 0);
    // The mask leaves the permission bits: reading and writing for the owner, nothing for group
    // and others, because the file holds names of readers.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    const QByteArray text = fileText(out);
    // The header may follow a UTF-8 byte order mark or start the file at once; both are accepted.
    QVERIFY2(text.startsWith(header) || text.startsWith("\xEF\xBB\xBF" + header), text.left(200).constData());
    // The list of readers has no copies in it. In the others the number 1500 stands twice, as
    // inventory number and as barcode.
    if (out.endsWith(u".csv") && arguments[0] != u"readers")
        QVERIFY2(text.contains("Иванова М. П.,5А,1500,1500"), text.constData());
}

void LendingToolTest::refusedImportAddsNobody()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const QString catalogue = lending(onServer);
    writeFile(
        path(QStringLiteral("more.csv")),
        "Фамилия;Имя;Отчество;Класс;Билет\nСидорова;Анна;;6Б;\n;Олег;;7А;\nКузнецов;Иван;;7А;r000001\n");
    const ToolRun run = tool({"readers-import", catalogue, path("more.csv")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("строка 3: не указана фамилия")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("строка 4: билет r000001 уже у читателя Иванова М. П.")),
             qPrintable(run.err));
    // Still the two readers of lending(): Сидорова had no fault of her own and yet was not added,
    // so an import is taken whole or not at all.
    QCOMPARE(OpenCatalogueStore(CatalogueAddress(catalogue))->Lending().Readers().size(), size_t(2));
}

void LendingToolTest::promoteMovesEveryClass()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const QString catalogue = lending(onServer);
    // Петров, in the leaving class 11Б, gets a book before the move, which makes him the case of a
    // leaver who still owes one.
    QCOMPARE(tool({"lend", catalogue, "--reader", "R000002", "--copy", "1501", "--date", "2027-05-01"}).code,
             0);
    const ToolRun run = tool({"promote", catalogue, "--date", "2027-08-25"});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // Both count as moved, Иванова to 6А and Петров to "выпуск"; no one counts as having left
    // while the book is out.
    QVERIFY2(run.out.contains(QStringLiteral("Переведено в следующий класс: 2; выбыло: 0")),
             qPrintable(run.out));
    std::vector<Reader> readers = OpenCatalogueStore(CatalogueAddress(catalogue))->Lending().Readers();
    QCOMPARE(readers[0].group, QStringLiteral("6А"));
    QCOMPARE(readers[1].group, QStringLiteral("выпуск"));
    QVERIFY(!readers[1].HasLeft()); // a book is still out to him
    // Returning his last book he leaves that day; a year on the pupil with her book out moves on.
    QCOMPARE(tool({"return", catalogue, "--copy", "1501", "--date", "2027-09-01"}).code, 0);
    const ToolRun next = tool({"promote", catalogue, "--date", "2028-08-25"}, kEnglishLocale);
    // Just Иванова moves this time, from 6А to 7А, although copy 1500 is still out to her. Петров
    // left on his return and is not counted again.
    QVERIFY2(next.out.contains(QStringLiteral("Moved up a class: 1 readers; left: 0")), qPrintable(next.out));
    readers = OpenCatalogueStore(CatalogueAddress(catalogue))->Lending().Readers();
    QCOMPARE(readers[0].group, QStringLiteral("7А"));
    // The day of leaving is that of the return, 2027-09-01, not that of either move.
    QCOMPARE(readers[1].left, QDate(2027, 9, 1));
}

void LendingToolTest::readerRoleSeesNoReaders()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // The returned address belongs to the ordinary role and is not needed; the rows ask catalogue_
    // for the address of the reader role.
    lending(true);
    for (const QStringList &arguments :
         {QStringList{"readers", catalogue_->Address(QStringLiteral("reader")), path("out.csv")},
          QStringList{"lend", catalogue_->Address(QStringLiteral("reader")), "--reader", "R000002", "--copy",
                      "1501"}}) {
        const ToolRun run = tool(arguments);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("доступны только роли librarian")), qPrintable(run.err));
    }
    QVERIFY(!QFile::exists(path("out.csv")));
    // The count is read through the ordinary address, since the reader role could not see the
    // loans at all.
    QCOMPARE(loans(catalogue_->Address()).size(), size_t(1));
}

// Two workstations lend copy 1501 at the same moment, to two readers: one loan is stored, the
// other is refused with its reason.
void LendingToolTest::twoWorkstationsLendOneCopy()
{
    QFETCH(bool, onServer);
    SKIP_UNLESS_ENGINE(onServer);
    const QString catalogue = lending(onServer);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program is started without tool(), so its language has to be set here for the Russian
    // refusal checked below.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    QProcess first, second;
    for (QProcess *desk : {&first, &second})
        desk->setProcessEnvironment(environment);
    // R000001 already has copy 1500, due 2027-02-15. The override keeps an overdue book from being
    // the reason for a refusal, so that the contest over copy 1501 alone decides.
    first.start(kTool, {"lend", catalogue, "--reader", "R000001", "--copy", "1501", "--override", "замена"});
    second.start(kTool, {"lend", catalogue, "--reader", "R000002", "--copy", "1501"});
    QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
    // Which process wins is open. The sum is 1 when one ends with 0 and the other with 1; two
    // successes would give 0, two refusals 2.
    QCOMPARE(first.exitCode() + second.exitCode(), 1);
    const QString refusal = QString::fromUtf8((first.exitCode() ? first : second).readAllStandardError());
    QVERIFY2(refusal.contains(QStringLiteral("1501")) && refusal.contains(QStringLiteral("выдан")),
             qPrintable(refusal));
    const std::vector<Loan> stored = loans(catalogue);
    // Counts the loans of copy 1501 and not the total, since lending() has already stored the one
    // of copy 1500.
    QCOMPARE(std::count_if(stored.begin(), stored.end(), [](const Loan &loan) { return loan.copy == 1501; }),
             1);
}

// A desk holds Петров while it lends him copy 1501: lend of 1501 to him waits at the reader and
// then decides over that loan (he has the copy already), not over what it could read before it
// (which would have tried the loan and been refused by the database).
void LendingToolTest::lendWaitsForTheReaderHeldElsewhere()
{
    SKIP_UNLESS_ENGINE(true);
    const QString catalogue = lending(true);
    const std::unique_ptr<CatalogueStore> desk = OpenCatalogueStore(CatalogueAddress(catalogue));
    // Readers are locked and lent to by their id in the store, so the card is first turned into
    // one.
    qint64 petrov = 0;
    for (const Reader &reader : desk->Lending().Readers())
        if (reader.card == QLatin1String("R000002"))
            petrov = reader.id;
    // The lock lasts as long as the transaction, so it must be taken after Begin and is released
    // by the commit further down.
    std::unique_ptr<StoreTransaction> held = desk->Begin();
    desk->Lending().LockReader(petrov);

    QProcess lend;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    lend.setProcessEnvironment(environment);
    lend.start(kTool, {"lend", catalogue, "--reader", "R000002", "--copy", "1501", "--date", "2027-02-02"});
    QVERIFY(lend.waitForStarted());
    // A separate connection watches the server, because the desk's own is in the middle of its
    // transaction.
    PgConnection watch(catalogue_->Server()->AdminUrl(), PgSessionLimits{});
    // Waits until a session in this database is held up by a lock, or the tool has ended without
    // waiting. The time limit keeps a missing lock from hanging the test.
    const bool waited = QTest::qWaitFor(
        [&] {
            return lend.state() != QProcess::Running ||
                   watch.Execute(
                            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                                           "'Lock' AND datname = current_database()"))
                           .Text(0, 0) != u"0";
        },
        30000);
    // The state is noted now but checked after the commit. A check that failed here would leave
    // the function while the tool still waits on the lock.
    const bool runningWhileHeld = lend.state() == QProcess::Running;
    Loan loan;
    loan.copy = 1501, loan.reader = petrov, loan.issued = QDate(2027, 2, 2), loan.due = QDate(2027, 2, 16);
    // The loan is added while the reader is still locked, so the tool cannot see it before the
    // commit and has to read it afterwards.
    desk->Lending().AddLoan(loan);
    held->Commit();
    held.reset();
    QVERIFY(lend.waitForFinished(60000));
    QVERIFY(waited && runningWhileHeld);
    const QString said = QString::fromUtf8(lend.readAllStandardError());
    QCOMPARE(lend.exitCode(), 1);
    // This wording is the tool's own decision about a copy the reader already has; a refusal by
    // the database would read differently.
    QVERIFY2(said.contains(QStringLiteral("уже выдан этому читателю")), qPrintable(said));
    // The loan from lending() and the one the desk added; the tool has stored none.
    QCOMPARE(loans(catalogue).size(), size_t(2));
}

// Another program wrote past the file's indexes and triggers: check names each fault.
void LendingToolTest::checkNamesWhatIsWrong()
{
    const QString catalogue = lending(false);
    // The untouched catalogue must pass first, so that the findings below come from the rows
    // written in by hand.
    QCOMPARE(tool({"check", catalogue}).code, 0);
    // The two markers are the copy and the reader's id; the dates are the same in the three loans
    // inserted below.
    const QString loan =
        QStringLiteral("INSERT INTO \"Loans\" (\"Copy\", \"Reader\", \"Issued\", \"Due\", "
                       "\"Note\", \"Override\") VALUES (%1, %2, '2027-02-03', '2027-02-17', '', '');");
    // The indexes and the trigger go first, as they would keep such rows out. Then come a second
    // r000002, copy 1500 out again to reader 2, a copy 4242 that does not exist, and copy 1502 out
    // to an unknown reader 999.
    catalogue_->Execute(
        QStringLiteral("DROP INDEX \"Readers_card\"; DROP INDEX \"Loans_open\"; DROP TRIGGER "
                       "\"Loans_known\"; INSERT INTO \"Readers\" (\"Card\", \"CardKey\", \"Surname\", "
                       "\"Name\", \"Patronymic\", \"Class\", \"Category\", \"Note\") VALUES "
                       "('r000002', 'R000002', 'Сидорова', 'Анна', '', '6Б', 0, '');") +
        loan.arg(1500).arg(2) + loan.arg(4242).arg(1) + loan.arg(1502).arg(999));
    const ToolRun run = tool({"check", catalogue});
    QCOMPARE(run.code, 1);
    // One run has to list the four faults together, so check may not stop at the first. The
    // readers are named where they exist, and by number where they do not.
    for (const char *finding :
         {"читатели и выдачи: билет r000002 у двух читателей: Петров П. и Сидорова А.",
          "читатели и выдачи: экземпляр инв. № 1500 выдан дважды: Иванова М. П. (билет R000001) с 01.02.2027 "
          "и "
          "Петров П. (билет R000002) с 03.02.2027",
          "называет экземпляр инв. № 4242, которого нет в учёте",
          "экземпляра инв. № 1502 (с 03.02.2027) называет читателя № 999, которого нет"})
        QVERIFY2(run.out.contains(QString::fromUtf8(finding)), qPrintable(run.out));
}

// The [lending] term of the tomariy.conf beside the catalogue file, as the program reads it.
void LendingToolTest::termFromTheConfigBesideTheFile()
{
    const QString catalogue = lending(false);
    writeFile(QFileInfo(catalogue).dir().filePath(QStringLiteral("tomariy.conf")), "[lending]\nterm = 30\n");
    const ToolRun run =
        tool({"lend", catalogue, "--reader", "R000002", "--copy", "1501", "--date", "2027-02-02"});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // With a term of 30 days, 2 February leads to 4 March, as February 2027 has 28 days; the
    // default would have given 16 February.
    QCOMPARE(loans(catalogue).back().due, QDate(2027, 3, 4));
    // A term that is not a number refuses the loan and names the file, instead of falling back to
    // the default without a word.
    writeFile(QFileInfo(catalogue).dir().filePath(QStringLiteral("tomariy.conf")),
              "[lending]\nterm = много\n");
    const ToolRun refused = tool({"lend", catalogue, "--reader", "R000002", "--copy", "1502"});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("tomariy.conf")), qPrintable(refused.err));
    QCOMPARE(loans(catalogue).size(), size_t(2));
}

namespace {

// The one backup `backup` wrote into `folder`.
QString backupIn(const QString &folder)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files);
    // With no backup or with several the path is empty, so a caller does not go on with a file
    // picked by chance.
    return files.size() == 1 ? QDir(folder).filePath(files[0]) : QString();
}

} // namespace

// A backup is a copy of what its role may read: the reader's holds no reader and no loan, the
// librarian's both; and no export of the records takes either along.
void LendingToolTest::backupsHoldReadersWhereTheRoleMaySee()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    lending(true);
    for (const QString &role : {QStringLiteral("reader"), QStringLiteral("librarian")}) {
        // Each role gets a folder of its own, since backupIn accepts a folder with exactly one
        // backup.
        const QString folder = path(role);
        const ToolRun run = tool({"backup", catalogue_->Address(role), "--folder", folder});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const std::unique_ptr<CatalogueStore> backup = OpenCatalogueStore(CatalogueAddress(backupIn(folder)));
        const std::vector<Reader> readers = backup->Lending().Readers();
        const std::vector<Loan> loans = backup->Lending().Loans();
        if (role == u"reader") {
            // The backup for the reader role succeeds and opens normally; it just holds no one's
            // name and no loan.
            QVERIFY(readers.empty() && loans.empty());
            continue;
        }
        QCOMPARE(readers.size(), size_t(2));
        QCOMPARE(readers[0].card, QStringLiteral("R000001"));
        QCOMPARE(readers[1].group, QStringLiteral("11Б"));
        QCOMPARE(loans.size(), size_t(1));
        QCOMPARE(loans[0].copy, qint64(1500));
        // The loan must still point to its reader within the backup, whatever ids the rows were
        // given there.
        QCOMPARE(loans[0].reader, readers[0].id);
        QCOMPARE(loans[0].due, QDate(2027, 2, 15));

        // The export is made from the librarian's backup, where readers are known to be present,
        // so their absence from the CSV comes from the export itself.
        QCOMPARE(tool({"export-csv", backupIn(folder), path("all.csv"), "--all-fields"}).code, 0);
        const QByteArray exported = fileText(path("all.csv"));
        // Shows that the export has content; without it the next check would pass on an empty or
        // missing file.
        QVERIFY(exported.contains("Война и мир"));
        QVERIFY(!exported.contains("R000001") && !exported.contains("Иванова"));
    }
}

// A file's backup is the whole file, readers and loans with it, readable by its owner only.
void LendingToolTest::fileBackupHoldsThemOwnerOnly()
{
    const QString catalogue = lending(false);
    const ToolRun run = tool({"backup", catalogue, "--folder", path("backups")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString backup = backupIn(path("backups"));
    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(backup).constData(), &status), 0);
    // The backup contains names of readers, so it gets the same owner-only permissions as the
    // exported lists.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(backup));
    QCOMPARE(store->Lending().Readers().size(), size_t(2));
    QCOMPARE(store->Lending().Loans().size(), size_t(1));
}

// Readers of a file go onto a server by restore and by copy; a server whose loans a restore
// cannot carry is left as it was.
void LendingToolTest::restoreAndCopyCarryReadersToTheServer()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // Not made by lending(): this catalogue has a reader but no loans, as loans are what a restore
    // cannot carry over.
    TestCatalogue file;
    file.Create(TwoBooks());
    // The card is given in the file this time and has a Cyrillic letter, so its spelling has to
    // survive the way to the server.
    writeFile(path(QStringLiteral("readers.csv")), "Фамилия;Имя;Отчество;Класс;Билет\nЁлкина;Анна;;6Б;Ё-1\n");
    QCOMPARE(tool({"readers-import", file.DatabasePath(), path("readers.csv")}).code, 0);

    for (const char *command : {"restore", "copy"}) {
        // copy is given a server without records, restore one that already holds the books. The
        // std::string makes the comparison go by text and not by pointer.
        const TestServer empty(command == std::string("copy") ? std::vector<BookRow>{} : TwoBooks());
        const ToolRun run = tool({command, file.DatabasePath(), empty.Address()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const std::vector<Reader> carried =
            OpenCatalogueStore(CatalogueAddress(empty.Address()))->Lending().Readers();
        QCOMPARE(carried.size(), size_t(1));
        QCOMPARE(carried[0].card, QStringLiteral("Ё-1"));
        QCOMPARE(carried[0].surname, QStringLiteral("Ёлкина"));
    }

    // A server's own readers give way to the backup's, and are kept in the copy made before.
    const TestServer holding(TwoBooks());
    {
        // The block closes the store and ends the transaction before the restore starts, so the
        // test holds nothing that it would have to wait for.
        const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(holding.Address()));
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        Reader own;
        own.card = QStringLiteral("Z-9");
        own.surname = QStringLiteral("Орлов");
        own.name = QStringLiteral("Семён");
        own.group = QStringLiteral("учитель");
        store->Lending().AddReaders({own});
        // Without the commit the reader would be dropped with the transaction, and there would be
        // nobody for the restore to replace.
        transaction->Commit();
    }
    // Called without tool() because the test's folder has to be passed as well; the copy made
    // before the restore is then looked for in its backups folder.
    const ToolRun replaced =
        RunProgram(kTool, {"restore", file.DatabasePath(), holding.Address()}, kRussianLocale, dir_->path());
    QVERIFY2(replaced.code == 0, qPrintable(replaced.err));
    const std::vector<Reader> now =
        OpenCatalogueStore(CatalogueAddress(holding.Address()))->Lending().Readers();
    QCOMPARE(now.size(), size_t(1));
    QCOMPARE(now[0].card, QStringLiteral("Ё-1"));
    const QStringList before =
        QDir(path("backups")).entryList({QStringLiteral("*before-restore*")}, QDir::Files);
    QCOMPARE(before.size(), 1);
    // Opens that copy as a catalogue and finds Z-9 in it, so the replaced reader can still be
    // recovered.
    const std::vector<Reader> keptBefore =
        OpenCatalogueStore(CatalogueAddress(path("backups/") + before[0]))->Lending().Readers();
    QCOMPARE(keptBefore.size(), size_t(1));
    QCOMPARE(keptBefore[0].card, QStringLiteral("Z-9"));

    // lending() leaves an open loan on the server, and that is what makes the restore refuse.
    const QString lent = lending(true);
    const ToolRun refused = tool({"restore", file.DatabasePath(), lent});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("остался как был")), qPrintable(refused.err));
    const std::unique_ptr<CatalogueStore> kept = OpenCatalogueStore(CatalogueAddress(lent));
    // The message claims the server was left alone; the two readers and the loan are counted to
    // confirm it.
    QCOMPARE(kept->Lending().Readers().size(), size_t(2));
    QCOMPARE(kept->Lending().Loans().size(), size_t(1));
}

QTEST_GUILESS_MAIN(LendingToolTest)
#include "tst_lendingtool.moc"
