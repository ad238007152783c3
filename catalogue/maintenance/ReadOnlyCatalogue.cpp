#include "ReadOnlyCatalogue.h"

#include "CatalogueAccess.h"
#include "Messages.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

ReadOnlyCatalogue::ReadOnlyCatalogue(const QString &path)
{
    CheckCatalogueFile(path);
    connection_.ConnectionString = CatalogueConnectionString(path, true);
    connection_.Open();
    // A SQLite built without URI names would take the name literally and fail to find the
    // file; should it ever open a file writable instead, nothing is done with it.
    if (!connection_.ReadOnly())
        throw Exception(Tr(Msg::NotReadOnly).arg(path));
}

CatalogueForReading::CatalogueForReading(const CatalogueAddress &catalogue)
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
