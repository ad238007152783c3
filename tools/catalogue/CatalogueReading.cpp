#include "CatalogueReading.h"

#include "catalogue/maintenance/CatalogueAccess.h"
#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/maintenance/ReadOnlyCatalogue.h"
#include "catalogue/maintenance/ServerCatalogue.h"
#include "platform/data/TADOConnection.h"

#include <QFileInfo>

namespace {

qint64 keyOf(const QString &text, Msg refusal)
{
    bool ok = false;
    const qint64 key = text.toLongLong(&ok);
    if (!ok || key < 1)
        throw EUsage(Tr(refusal).arg(text));
    return key;
}

} // namespace

BookSelection SelectionOf(const CommandLine &line)
{
    if (!line.keys.isEmpty() && !line.sinceKey.isEmpty())
        throw EUsage(Tr(Msg::KeysAndSinceKey).arg(line.command));
    BookSelection selection;
    for (const QString &key : line.keys)
        selection.keys.push_back(keyOf(key, Msg::BadKey));
    if (!line.sinceKey.isEmpty())
        selection.sinceKey = keyOf(line.sinceKey, Msg::BadSinceKey);
    return selection;
}

ChosenCatalogue::ChosenCatalogue(const QString &catalogue)
{
    if (IsServerAddress(catalogue)) {
        // The program's own opening first, so a server without the catalogue or a role without
        // rights is refused with the texts a workstation would show.
        CheckServerCatalogue(catalogue);
        server_ = std::make_unique<TADOConnection>();
        server_->Server = catalogue;
        server_->Open();
        connection_ = server_.get();
        return;
    }
    file_ = std::make_unique<ReadOnlyCatalogue>(catalogue);
    RequireProgramOpens(file_->Connection(), catalogue);
    connection_ = &file_->Connection();
}

ChosenCatalogue::~ChosenCatalogue() = default;

std::vector<CatalogueBook> ChosenCatalogue::Books(const CommandLine &line)
{
    std::vector<qint64> missing;
    std::vector<CatalogueBook> books = ReadCatalogueBooks(*connection_, SelectionOf(line), &missing);
    if (!missing.empty())
        throw Exception(Tr(Msg::DescribeNoRecord).arg(missing.front()));
    return books;
}

std::vector<CatalogueBook> BooksToPrint(const CommandLine &line, const QString &out)
{
    SelectionOf(line);
    if (QFileInfo::exists(out))
        throw Exception(Tr(Msg::FileExists).arg(out));
    ChosenCatalogue catalogue(line.arguments[0]);
    std::vector<CatalogueBook> books = catalogue.Books(line);
    if (books.empty())
        throw Exception(Tr(Msg::NoRecordsChosen).arg(out));
    return books;
}
