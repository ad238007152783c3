#include "CatalogueBinding.h"

#include "CatalogueConfig.h"
#include "CatalogueFile.h"
#include "CatalogueSchema.h"
#include "CatalogueServer.h"
#include "ServerTexts.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QDir>

CatalogueFields SetUpCatalogue(TADOConnection &connection, TADOTable &table, TDataSource &source)
{
    connection.setObjectName(QStringLiteral("ADOConnection1"));
    connection.ConnectionString = QString::fromLatin1(kCatalogueConnectionString);
    connection.Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    connection.LoginPrompt = false;
    connection.Mode = cmShareDenyNone;
    connection.KeepConnection = true;
    connection.FileReplacedText = QStringLiteral(
        "Файл каталога заменён другим файлом, пока программа была открыта (например, восстановлен из "
        "резервной копии): запись не сохранена, правка осталась в окне — перепишите её и отмените "
        "клавишей Esc; перезапустите программу");
    // tomariy.conf is read at each opening, from the directory db.mdb would be found in.
    connection.BeforeOpen = [](TADOConnection &c) { c.Server = ReadCatalogueServer(QDir::currentPath()); };
    connection.ServerWords = CatalogueServerWords();

    table.setObjectName(QStringLiteral("ADOTable1"));
    table.Name = QStringLiteral("ADOTable1");
    table.Connection = &connection;
    table.TableName = kCatalogueTable;
    table.CursorLocation = clUseClient;
    table.CursorType = ctStatic;
    table.LockType = ltOptimistic;
    table.MaxRecords = 0;

    CatalogueFields fields;
    auto key = std::make_unique<TAutoIncField>(QStringLiteral("ADOTable1Key"), kKeyColumn);
    key->ReadOnly = true;
    key->Visible = false;
    fields.key = static_cast<TAutoIncField *>(table.AddField(std::move(key)));
    for (size_t i = 0; i < kBookColumns.size(); ++i) {
        const BookColumn &c = kBookColumns[i];
        fields.books[i] = static_cast<TWideStringField *>(table.AddField(std::make_unique<TWideStringField>(
            QString::fromUtf16(c.component), QString::fromUtf16(c.name), c.size, c.displayWidth)));
    }

    source.setObjectName(QStringLiteral("DataSource1"));
    source.DataSet = &table;
    source.AutoEdit = true;
    return fields;
}

namespace {

// An old catalogue kept by the Access program is refused by the connection; the librarian is
// told how to bring its records over. A server that cannot be reached is named, with what to do.
template <class Step>
void withConversionHint(const TADOConnection &connection, Step step)
{
    try {
        step();
    } catch (const EDatabaseError &failure) {
        if (!connection.Server.isEmpty() && !connection.Connected())
            throw EDatabaseError(ServerUnreachableText(connection.Server, failure.Message()));
        const QString file = ConnectionString::Parse(connection.ConnectionString).DataSource();
        if (!connection.Server.isEmpty() || !IsAccessDatabaseFile(file))
            throw;
        throw EDatabaseError(failure.Message() +
                             QStringLiteral(". Convert it with: tomariy-catalogue import-mdb NEW.mdb %1 "
                                            "and put NEW.mdb in its place")
                                 .arg(file));
    }
}

} // namespace

void BeginOpeningCatalogue(TADOConnection &connection, TADOTable &table)
{
    RunGuarded([&] { withConversionHint(connection, [&] { connection.Open(); }); });
    RunGuarded([&] { withConversionHint(connection, [&] { table.BeginOpen(); }); });
}

void FinishOpeningCatalogue(TADOConnection &connection, TADOTable &table)
{
    RunGuarded([&] { withConversionHint(connection, [&] { table.FinishOpen(); }); });
}

void FollowOtherWorkstations(TADOTable &table)
{
    table.FollowChanges({kChangesTable, kKeyColumn, kChangeColumn}, kOtherWorkstationsPollMs);
}
