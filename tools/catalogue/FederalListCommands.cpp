// fsem-load CATALOGUE FILE, fsem-check CATALOGUE OUT, fsem-journal CATALOGUE OUT: the check of
// the fund against the Federal list of extremist materials from the command line, on a file or
// a server alike. Each load is kept as a version; a check runs against the latest version with
// the librarian's decisions and becomes a numbered entry of the journal. CSV is written here;
// PDF and ODT in tomariy-catalogue-print, which runs the whole command (FederalListDrawing).

#include "Commands.h"
#include "FederalListDrawing.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/federallist/ListFile.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "output/registers/FederalListDocuments.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <functional>

namespace {

// The text in the tool's language: English, or Russian under a Russian locale.
QString said(const char *english, const char *russian)
{
    return QString::fromUtf8(CurrentLanguage() == Language::Russian ? russian : english);
}

QString versionText(const ListVersion &version)
{
    return said("version %1 of %2 (%3 entries, the highest number %4)",
                "версия %1 от %2 (записей: %3, наибольший номер %4)")
        .arg(QString::number(version.number),
             version.loaded.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
             QString::number(version.entryCount), QString::number(version.highestNumber));
}

// The file to write and its format; refused before anything is read or stored.
RegisterFormat outputFormat(const QString &command, const QString &out)
{
    const std::optional<RegisterFormat> format = RegisterFormatOf(out);
    if (!format)
        throw EUsage(said("%1: the file to write must end in .pdf, .odt or .csv, not \"%2\"",
                          "%1: имя файла должно оканчиваться на .pdf, .odt или .csv, а не «%2»")
                         .arg(command, out));
    if (QFileInfo::exists(out) || QFileInfo(out).isSymLink())
        throw Exception(Tr(Msg::FileExists).arg(out));
    return *format;
}

std::optional<LoadedList> latestOrRefuse(FederalListStore &list, bool required)
{
    std::optional<LoadedList> latest = list.LatestList();
    if (!latest && required)
        throw Exception(said("the catalogue holds no Federal list yet: load it first with "
                             "tomariy-catalogue fsem-load CATALOGUE FILE",
                             "в каталоге ещё нет Федерального списка: сначала загрузите его командой "
                             "tomariy-catalogue fsem-load КАТАЛОГ ФАЙЛ"));
    return latest;
}

} // namespace

QString FederalListUsage()
{
    return said("\nThe check against the Federal list of extremist materials:\n"
                "  fsem-load CATALOGUE FILE\n"
                "      Reads the list from FILE (the DOCX the Ministry of Justice publishes, or a text\n"
                "      file with an entry a line) and keeps it as the catalogue's next version; says\n"
                "      which entries are new and which changed. A file equal to the latest version\n"
                "      is said so and stores nothing.\n"
                "  fsem-check CATALOGUE OUT.pdf|OUT.odt|OUT.csv\n"
                "      Checks every record against the latest version, writes the candidates to OUT\n"
                "      with the decisions taken before, and adds a numbered entry to the journal.\n"
                "  fsem-journal CATALOGUE OUT.pdf|OUT.odt|OUT.csv\n"
                "      Writes the journal of checks, with lines for the commission's signatures.\n",
                "\nСверка с Федеральным списком экстремистских материалов:\n"
                "  fsem-load КАТАЛОГ ФАЙЛ\n"
                "      Читает список из ФАЙЛА (DOCX, который публикует Министерство юстиции, или\n"
                "      текстовый файл, запись в строке) и сохраняет его как следующую версию; сообщает,\n"
                "      какие записи новые и какие изменились. Файл, равный последней версии,\n"
                "      ничего не добавляет, и команда об этом сообщает.\n"
                "  fsem-check КАТАЛОГ ФАЙЛ.pdf|ФАЙЛ.odt|ФАЙЛ.csv\n"
                "      Сверяет все записи каталога с последней версией, записывает кандидатов в ФАЙЛ\n"
                "      с принятыми ранее решениями и добавляет в журнал нумерованную запись.\n"
                "  fsem-journal КАТАЛОГ ФАЙЛ.pdf|ФАЙЛ.odt|ФАЙЛ.csv\n"
                "      Записывает журнал сверок со строками для подписей комиссии.\n");
}

int RunFsemLoad(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(line.arguments[0]));
    // The file is read whole and refused before the catalogue is touched.
    LoadedList loaded = ReadFederalListFile(line.arguments[1], QDateTime::currentDateTimeUtc());
    FederalListStore &list = store->FederalList();
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const std::optional<LoadedList> latest = list.LatestList();
    if (latest && latest->version.sha256 == loaded.version.sha256) {
        console.out << said("%1 is the list already kept as %2: nothing stored",
                            "%1 — тот же список, что уже сохранён как %2: ничего не добавлено")
                           .arg(line.arguments[1], versionText(latest->version))
                    << Qt::endl;
        return 0;
    }
    const ListChanges changes = CompareLists(latest ? latest->entries : ListEntries{}, loaded.entries);
    const ListVersion kept = list.AddVersion(loaded);
    transaction->Commit();
    console.out << said("Stored %1: %2 new entries, %3 changed, %4 no longer listed",
                        "Сохранена %1: новых записей — %2, изменившихся — %3, исключённых — %4")
                       .arg(versionText(kept), QString::number(changes.added.size()),
                            QString::number(changes.changed.size()), QString::number(changes.removed.size()))
                << Qt::endl;
    return 0;
}

namespace {

// What a document command shares: the usage and the file to write checked first, PDF and ODT
// left to the print helper, then `write` on the catalogue, which writes the document and returns
// what to say.
int writeDocument(const CommandLine &line, Console &console,
                  const std::function<QString(CatalogueStore &, const QString &, RegisterFormat)> &write)
{
    RequireUsage(line, 2, {});
    const QString &out = line.arguments[1];
    const RegisterFormat format = outputFormat(line.command, out);
    if (!DrawsHere(format))
        return RunInPrintHelper(QCoreApplication::arguments().mid(1));
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(line.arguments[0]));
    console.out << write(*store, out, format) << Qt::endl;
    return 0;
}

QString check(CatalogueStore &store, const QString &out, RegisterFormat format)
{
    FederalListStore &list = store.FederalList();
    const LoadedList latest = *latestOrRefuse(list, true);
    const DecisionBook decisions(list.Decisions());
    const std::vector<CheckedBook> books = ReadCheckedBooks(store);
    const CheckResult result = ListCheck(books).Run(latest.entries, decisions);
    const QDate today = QDate::currentDate();
    WriteFederalListRegister(ListCheckDocument(result, latest.version, today, format), out, format);
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    const int number = list.AddJournalEntry(MakeJournalEntry(0, today, latest.version, result, decisions));
    transaction->Commit();
    return said("Checked %1 records against %2: %3 candidates written to %4; journal entry %5",
                "Проверено записей: %1 по списку (%2); кандидатов: %3, записаны в %4; запись журнала № %5")
        .arg(QString::number(result.recordsChecked), versionText(latest.version),
             QString::number(result.candidates.size()), out, QString::number(number));
}

QString journal(CatalogueStore &store, const QString &out, RegisterFormat format)
{
    const std::vector<JournalEntry> entries = store.FederalList().Journal();
    if (entries.empty())
        throw Exception(said("the journal holds no check yet: %1 was not written; run "
                             "tomariy-catalogue fsem-check first",
                             "в журнале ещё нет ни одной сверки: файл %1 не записан; сначала выполните "
                             "tomariy-catalogue fsem-check")
                            .arg(out));
    WriteFederalListRegister(CheckJournalDocument(entries, format), out, format);
    return said("Wrote the journal of %1 checks to %2", "Журнал сверок (записей: %1) записан в %2")
        .arg(QString::number(entries.size()), out);
}

} // namespace

int RunFsemCheck(const CommandLine &line, Console &console)
{
    return writeDocument(line, console, check);
}

int RunFsemJournal(const CommandLine &line, Console &console)
{
    return writeDocument(line, console, journal);
}
