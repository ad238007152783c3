// stocktake CATALOGUE start|scan|report|finish: a stocktaking (проверка фонда) from the command
// line, on a file or a server alike. `scan` adds a hand scanner's file to the stocktaking in
// progress, as the window adds each scan; `report` writes the copies not found and the scans
// that were not "на месте" (CSV here, PDF and ODT in tomariy-catalogue-print, which runs the
// whole command); `finish` dates the copies found and says what was not found.

#include "Commands.h"
#include "FederalListDrawing.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/exchange/InputFile.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StocktakingStore.h"
#include "catalogue/store/StoredStocktaking.h"
#include "output/registers/StocktakingReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// The text in the tool's language: English, or Russian under a Russian locale.
QString said(const char *english, const char *russian)
{
    // Any language but Russian gets the English text. The two texts of a pair may put their places
    // in a different order, because arg() goes by the number and not by the position; they must
    // use the same set of numbers.
    return QString::fromUtf8(CurrentLanguage() == Language::Russian ? russian : english);
}

// value() gives an empty string when no action was typed, so RunStocktake reaches its usage error
// instead of indexing past the end of the list.
QString action(const CommandLine &line)
{
    return line.arguments.value(1);
}

// Indexes the first argument unchecked, so a caller runs RequireUsage first, as the four actions
// below do.
std::unique_ptr<CatalogueStore> openCatalogue(const CommandLine &line)
{
    return OpenCatalogueStore(CatalogueAddress(line.arguments[0]));
}

// Shared by scan and finish through inProgress. Its "nothing was stored" holds only while callers
// ask for the stocktaking before they store anything.
QString noneInProgress()
{
    return said("no stocktaking is in progress: nothing was stored; begin one with "
                "tomariy-catalogue stocktake CATALOGUE start",
                "проверка фонда не начата: ничего не сохранено; начните её командой "
                "tomariy-catalogue stocktake КАТАЛОГ start");
}

// The stocktaking in progress, or the refusal that names how to begin one.
Stocktaking inProgress(CatalogueStore &store)
{
    // Looking at the latest one is enough, because start refuses to begin another while that one
    // is unfinished.
    std::optional<Stocktaking> latest = store.Stocktaking().Latest();
    if (!latest || latest->finished)
        throw Exception(noneInProgress());
    // What is returned is the value inside the optional, not a local variable of its own, so
    // without std::move it would be copied.
    return std::move(*latest);
}

// With neither option the scope stays as default constructed, which the usage text calls the whole
// fund.
StocktakingScope scopeOf(const CommandLine &line)
{
    if (!line.fund.isEmpty() && !line.place.isEmpty())
        throw EUsage(said("stocktake start: give --fund or --place, not both",
                          "stocktake start: укажите --fund или --place, но не оба сразу"));
    StocktakingScope scope;
    if (!line.place.isEmpty()) {
        // A name of blanks alone passes the isEmpty test above, so it is caught here after
        // trimming; otherwise the scope would be a place with an empty name.
        if (line.place.trimmed().isEmpty())
            throw EUsage(said("stocktake start: --place needs the place's name",
                              "stocktake start: после --place укажите название места"));
        scope.kind = StocktakingScope::Kind::OnePlace;
        scope.place = line.place.trimmed();
    } else if (!line.fund.isEmpty()) {
        scope.kind = StocktakingScope::Kind::OneFund;
        // The fund must equal FundName's text exactly: it is not trimmed as the place is, and
        // letter case counts.
        if (line.fund == FundName(Fund::Main))
            scope.fund = Fund::Main;
        else if (line.fund == FundName(Fund::Textbooks))
            scope.fund = Fund::Textbooks;
        else
            throw EUsage(said("stocktake start: --fund is основной or учебный, not \"%1\"",
                              "stocktake start: --fund — основной или учебный, а не «%1»")
                             .arg(line.fund));
    }
    return scope;
}

// A phrase to be set into the callers' sentences, hence the small first letter and no full stop.
// All three values go in by one arg() call, so a place whose name holds %3 stays as typed.
QString numberAndScope(const Stocktaking &stocktaking)
{
    return said("stocktaking %1 (%2), begun %3", "проверка фонда № %1 (%2), начатая %3")
        .arg(QString::number(stocktaking.id), ScopeText(stocktaking.scope),
             RegisterDate(stocktaking.started));
}

int start(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--fund", "--place"});
    // Worked out before the store is opened, so a wrong option is refused without touching the
    // catalogue.
    const StocktakingScope scope = scopeOf(line);
    const std::unique_ptr<CatalogueStore> store = openCatalogue(line);
    // A new one may begin when there has been none yet or when the latest is finished.
    if (const std::optional<Stocktaking> latest = store->Stocktaking().Latest(); latest && !latest->finished)
        throw Exception(said("%1 is not finished yet: no new one was begun; go on scanning into it or "
                             "finish it (tomariy-catalogue stocktake CATALOGUE finish)",
                             "%1, ещё не закончена: новая не начата; продолжайте её или закончите "
                             "(tomariy-catalogue stocktake КАТАЛОГ finish)")
                            .arg(numberAndScope(*latest)));
    const Stocktaking started = StartStocktaking(*store, QDate::currentDate(), scope);
    console.out << said("Begun stocktaking %1 of %2", "Начата проверка фонда № %1: %2")
                       .arg(QString::number(started.id), ScopeText(started.scope))
                << Qt::endl;
    return 0;
}

int scan(const CommandLine &line, Console &console)
{
    RequireUsage(line, 3, {});
    const QString &path = line.arguments[2];
    // Read before the transaction begins, so a slow or failing read holds nothing open in the
    // store.
    const QByteArray text = ReadInputFile(path);
    const std::unique_ptr<CatalogueStore> store = openCatalogue(line);
    // One transaction covers finding the stocktaking, adding the scans and counting them. Both
    // refusals below come before AddScans, which is what makes their "nothing was stored" true.
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const Stocktaking stocktaking = inProgress(*store);
    // The whole file gets a single UTC time, that of this run and not of the moment a barcode was
    // read, together with this machine's name.
    const std::vector<StocktakingScan> scans =
        ScansFromFile(text, QDateTime::currentDateTimeUtc(), QSysInfo::machineHostName(), stocktaking.scope);
    if (scans.empty())
        throw Exception(said("%1 holds no barcode: nothing was stored", "в файле %1 нет ни одного штрихкода: "
                                                                        "ничего не сохранено")
                            .arg(path));
    store->Stocktaking().AddScans(stocktaking.id, scans);
    // Counted after AddScans and before Commit, so the new scans are included: with 40 held and 12
    // added the message says 12 and 52.
    const size_t total = store->Stocktaking().ScansAfter(stocktaking.id, 0).size();
    // Committed before the message, so success is not reported when the commit throws.
    transaction->Commit();
    console.out << said("Stored %1 scans from %2 into %3; it holds %4 scans now",
                        "Сохранено сканирований из %2: %1 (%3); всего в проверке: %4")
                       .arg(QString::number(scans.size()), path, numberAndScope(stocktaking),
                            QString::number(total))
                << Qt::endl;
    return 0;
}

// A fragment without a full stop: report sets it after a colon, finish at the end of its sentence.
QString notFoundText(const StocktakingResult &result)
{
    return said("%1 copies not found, to the sum of %2", "не найдено экземпляров: %1 на сумму %2 руб.")
        .arg(QString::number(result.notFoundTotals.Copies()), MoneyReaderText(result.notFoundTotals.Sum()));
}

// Works on the latest stocktaking whether finished or not, unlike scan and finish, so a report can
// still be written after finish.
int report(const CommandLine &line, Console &console)
{
    RequireUsage(line, 3, {});
    const QString &out = line.arguments[2];
    const std::optional<RegisterFormat> format = RegisterFormatOf(out);
    if (!format)
        throw EUsage(Tr(Msg::RegisterFormatUnknown).arg(out));
    // exists() follows a link and is false when its target is missing; isSymLink catches that
    // case, so a dangling link also counts as a file in the way.
    if (QFileInfo::exists(out) || QFileInfo(out).isSymLink())
        throw Exception(Tr(Msg::FileExists).arg(out));
    // The print helper runs the whole command for the formats it alone draws.
    if (!DrawsHere(*format))
        return RunInPrintHelper(QCoreApplication::arguments().mid(1));
    // Opened only after the hand-over above, so this process does not hold the catalogue open
    // while the helper runs the same command.
    const std::unique_ptr<CatalogueStore> store = openCatalogue(line);
    // Asked beforehand so that a catalogue without any stocktaking gets a message naming the file
    // that was not written.
    if (!store->Stocktaking().Latest())
        throw Exception(said("the catalogue has had no stocktaking yet: %1 was not written",
                             "в каталоге ещё не было ни одной проверки фонда: файл %1 не записан")
                            .arg(out));
    const StocktakingOutcome outcome = CheckLatestStocktaking(*store);
    WriteFederalListRegister(StocktakingDocument(outcome.stocktaking, outcome.result, *format), out, *format);
    console.out << Tr(Msg::RegisterWritten).arg(out) << Qt::endl
                << numberAndScope(outcome.stocktaking) << ": " << notFoundText(outcome.result) << Qt::endl;
    return 0;
}

int finish(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const std::unique_ptr<CatalogueStore> store = openCatalogue(line);
    // Called for its refusal alone. The returned value is dropped, since FinishStocktaking hands
    // back the stocktaking it finished.
    inProgress(*store);
    const StocktakingOutcome outcome = FinishStocktaking(*store, QDate::currentDate());
    // A reference into outcome, which therefore has to live to the end of the function.
    const StocktakingResult &result = outcome.result;
    // Both phrases arrive already filled in, giving for example "Finished stocktaking 7 (...),
    // begun ...: 812 copies found, 3 copies not found, to the sum of ...".
    console.out << said("Finished %1: %2 copies found, %3", "Закончена %1: найдено экземпляров: %2, %3")
                       .arg(numberAndScope(outcome.stocktaking), QString::number(result.found.size()),
                            notFoundText(result))
                << Qt::endl;
    // The hint is left out when nothing is missing, as it would end in --inventory with no
    // numbers.
    if (!result.notFound.empty()) {
        QStringList inventories;
        for (const MissingCopy &missing : result.notFound)
            inventories.append(QString::number(missing.copy->inventory));
        // Blanks join the numbers as separate words of the command: copies 15 and 18 give
        // --inventory 15 18. Nothing is written off here.
        console.out << said("To write the copies not found off as lost: tomariy-catalogue write-off "
                            "CATALOGUE --date DATE --reason утрата --inventory %1",
                            "Чтобы списать ненайденные экземпляры как утраченные: tomariy-catalogue "
                            "write-off КАТАЛОГ --date ДАТА --reason утрата --inventory %1")
                           .arg(inventories.join(u' '))
                    << Qt::endl;
    }
    return 0;
}

} // namespace

// Opens with an empty line to stand apart from text printed before it. A change to an action or
// its options has to be made in both languages here as well as in the code above.
QString StocktakingUsage()
{
    return said("\nStocktaking (the check of the fund on the shelves):\n"
                "  stocktake CATALOGUE start [--fund основной|учебный] [--place TEXT]\n"
                "      Begins a stocktaking of the whole fund, of one fund or of the copies of one\n"
                "      place; refused while one is in progress.\n"
                "    stocktake CATALOGUE scan FILE\n"
                "      Adds FILE's barcodes (one a line, as a hand scanner writes them) to the\n"
                "      stocktaking in progress.\n"
                "    stocktake CATALOGUE report OUT.pdf|OUT.odt|OUT.csv\n"
                "      Writes the copies not found yet and every scan that was not \"на месте\"\n"
                "      (out of place, written off, on loan, unknown, scanned before).\n"
                "    stocktake CATALOGUE finish\n"
                "      Finishes it: the copies found get today's date as their last check; says how\n"
                "      many were found and not found, and the sum of those not found.\n",
                "\nПроверка фонда:\n"
                "  stocktake КАТАЛОГ start [--fund основной|учебный] [--place МЕСТО]\n"
                "      Начинает проверку всего фонда, одного фонда или экземпляров одного места;\n"
                "      пока идёт начатая проверка, новая не начинается.\n"
                "    stocktake КАТАЛОГ scan ФАЙЛ\n"
                "      Добавляет в начатую проверку штрихкоды из ФАЙЛА (по одному в строке, как их\n"
                "      записывает ручной сканер).\n"
                "    stocktake КАТАЛОГ report ФАЙЛ.pdf|ФАЙЛ.odt|ФАЙЛ.csv\n"
                "      Записывает ещё не найденные экземпляры и каждое сканирование не «на месте»\n"
                "      (не на своём месте, списан, выдан, нет в каталоге, уже отсканирован).\n"
                "    stocktake КАТАЛОГ finish\n"
                "      Заканчивает проверку: найденным экземплярам ставится сегодняшняя дата\n"
                "      проверки; сообщает, сколько найдено и не найдено, и сумму ненайденных.\n");
}

// Only picks the action. Each one checks its own usage, because the counts differ: start and
// finish take two arguments, scan and report three.
int RunStocktake(const CommandLine &line, Console &console)
{
    const QString what = action(line);
    if (what == QLatin1String("start"))
        return start(line, console);
    if (what == QLatin1String("scan"))
        return scan(line, console);
    if (what == QLatin1String("report"))
        return report(line, console);
    if (what == QLatin1String("finish"))
        return finish(line, console);
    // Also reached when no action was typed; the quotes in the message are then empty.
    throw EUsage(said("stocktake: say start, scan, report or finish after the catalogue, not \"%1\"",
                      "stocktake: после каталога укажите start, scan, report или finish, а не «%1»")
                     .arg(what));
}
