#include "CatalogueReading.h"

#include "AccountsReading.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/ReadOnlyCatalogue.h"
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

ChosenCatalogue::ChosenCatalogue(const CatalogueAddress &catalogue)
{
    if (catalogue.IsServer()) {
        // The program's own opening first, so a server without the catalogue or a role without
        // rights is refused with the texts a workstation would show.
        CheckServerCatalogue(catalogue.ConnectionString());
        server_ = std::make_unique<TADOConnection>();
        server_->Server = catalogue.ConnectionString();
        server_->Open();
        connection_ = server_.get();
        return;
    }
    file_ = std::make_unique<ReadOnlyCatalogue>(catalogue.Path());
    RequireProgramOpens(file_->Connection(), catalogue.Text());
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
    if (!line.since.isEmpty())
        RequiredDate(line, "--since", line.since);
    // A file there is named before the catalogue is read; a link, which the creation of the new
    // file refuses in words of its own, is left to it.
    if (QFileInfo::exists(out) && !QFileInfo(out).isSymLink())
        throw Exception(Tr(Msg::FileExists).arg(out));
    ChosenCatalogue catalogue(line.arguments[0]);
    std::vector<CatalogueBook> books = ReceivedSince(line, catalogue.Books(line));
    if (books.empty())
        throw Exception(Tr(Msg::NoRecordsChosen).arg(out));
    return books;
}
