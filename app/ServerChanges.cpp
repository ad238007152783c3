#include "ServerChanges.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/postgres/PgChangeFeed.h"
#include "platform/failure/Exception.h"

#include <QApplication>

namespace {

// The columns of the table's fields, in field order, as the table reads them.
TableDefinition definitionOf(const TADOTable &table)
{
    TableDefinition definition{table.TableName, {}, -1};
    for (int f = 0; f < table.FieldCount(); ++f) {
        definition.columns.append(table.Fields(f)->FieldName);
        if (table.Fields(f)->DataType() == TFieldType::ftAutoInc && definition.keyColumn < 0)
            definition.keyColumn = f;
    }
    return definition;
}

} // namespace

ServerChanges::ServerChanges(TADOConnection &connection, TADOTable &table, QObject *owner)
    : QObject(owner), connection_(connection), table_(table)
{
}

void ServerChanges::MarkBeforeOpening()
{
    if (!connection_.ServerConnection() || feed_)
        return;
    const TableDefinition definition = definitionOf(table_);
    if (definition.keyColumn < 0)
        return;
    feed_ =
        new PgChangeFeed(connection_.Server, definition, {kChangesTable, kKeyColumn, kChangeColumn}, this);
    try {
        if (feed_->Mark(*connection_.ServerConnection()))
            return;
    } catch (const Exception &) {
        // A catalogue whose counter cannot be read works as before, without live changes.
    }
    delete feed_;
    feed_ = nullptr;
}

void ServerChanges::Start()
{
    if (!feed_ || !table_.Active())
        return;
    feed_->OnChanges = [this](std::vector<RecordChange> changes) { deliver(std::move(changes)); };
    feed_->Start(kPollIntervalMs);
}

void ServerChanges::deliver(std::vector<RecordChange> changes)
{
    waiting_.insert(waiting_.end(), std::make_move_iterator(changes.begin()),
                    std::make_move_iterator(changes.end()));
    if (QApplication::activeModalWidget())
        return;
    std::vector<RecordChange> now = std::move(waiting_);
    waiting_.clear();
    table_.ApplyChanges(now);
}
