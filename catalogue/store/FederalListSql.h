#pragma once
// The Federal list's part of the store, written once over what each backend gives it: its
// quoting, a way to run a statement with its values as parameters, and whether the tables are
// there. Its statements mark each parameter "?"; the server's backend numbers them.

#include "FederalListStore.h"
#include "StoreSql.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>

struct FederalListEngine {
    Quote quote;
    // Runs `sql` with `parameters` bound as texts, in order; every row of its answer as texts.
    std::function<std::vector<QStringList>(const QString &sql, const std::vector<QByteArray> &parameters)>
        run;
    // Whether the catalogue has the tables already.
    std::function<bool()> hasTables;
    // Makes the tables where the engine may (a file), or refuses with a text saying who can.
    std::function<void()> makeTables;
};

// `text` as a parameter: an empty text is bound as one, never as NULL.
inline QByteArrayView textOrEmpty(const QByteArray &text)
{
    return text.isEmpty() ? QByteArrayView("", 0) : QByteArrayView(text);
}

std::unique_ptr<FederalListStore> OpenFederalListSql(FederalListEngine engine);
