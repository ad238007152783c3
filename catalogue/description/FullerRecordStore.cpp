#include "FullerRecordStore.h"

#include "catalogue/store/CatalogueStore.h"
#include "platform/data/snapshot/TextOrder.h"

FullerRecord Tidied(const FullerRecord &record)
{
    FullerRecord tidy;
    for (const FullerColumn &column : kFullerColumns)
        tidy.*column.member = TextOrder::Composed((record.*column.member).trimmed());
    return tidy;
}

FullerRecord FullerRecordStore::Read(qint64 key) const
{
    return OpenCatalogueStore(connection_)->FullerRecords().Read(key);
}

void FullerRecordStore::Write(qint64 key, const FullerRecord &record)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(connection_);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    store->FullerRecords().Write(key, Tidied(record));
    transaction->Commit();
}
