#include "ReadOnlyCatalogue.h"

#include "CatalogueAccess.h"
#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

ReadOnlyCatalogue::ReadOnlyCatalogue(const QString &path)
{
    CheckCatalogueFile(path);
    connection_.ConnectionString = CatalogueConnectionString(path, true);
    try {
        connection_.Open();
    } catch (const EDatabaseError &failure) {
        // SQLite's text ("file is not a database") does not say which file it means.
        throw EDatabaseError(Tr(Msg::CannotReadCatalogue).arg(path, failure.Message()));
    }
    // A SQLite built without URI names would take the name literally and fail to find the
    // file; should it ever open a file writable instead, nothing is done with it.
    if (!connection_.ReadOnly())
        throw Exception(Tr(Msg::NotReadOnly).arg(path));
}

CatalogueForReading::CatalogueForReading(const CatalogueAddress &catalogue) : path_(catalogue.Text())
{
    if (catalogue.IsServer()) {
        store_ = OpenCatalogueStore(catalogue);
        RequireCatalogueTable(*store_);
        return;
    }
    file_ = std::make_unique<ReadOnlyCatalogue>(catalogue.Path());
    store_ = OpenCatalogueStore(file_->Connection());
}

CatalogueForReading::~CatalogueForReading() = default;

QString CatalogueForReading::OpeningFailure()
{
    return file_ ? ProgramOpeningFailure(file_->Connection()) : QString();
}

void CatalogueForReading::RequireProgramOpens()
{
    if (file_)
        ::RequireProgramOpens(file_->Connection(), path_);
}
