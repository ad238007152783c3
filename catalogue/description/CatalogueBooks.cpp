#include "CatalogueBooks.h"

#include "catalogue/store/CatalogueStore.h"

#include <unordered_map>

std::vector<CatalogueBook> ReadCatalogueBooks(TADOConnection &connection, const BookSelection &selection,
                                              std::vector<qint64> *missing)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(connection);
    BookTable &books = store->Books();
    if (selection.keys.empty())
        return books.ReadFrom(selection.sinceKey, false);
    // A few keys are read one by one; many (the records of a view) in one pass over the catalogue.
    if (selection.keys.size() <= 64) {
        std::vector<CatalogueBook> chosen;
        for (qint64 key : selection.keys) {
            std::vector<CatalogueBook> one = books.ReadFrom(key, true);
            if (!one.empty())
                chosen.push_back(std::move(one.front()));
            else if (missing)
                missing->push_back(key);
        }
        return chosen;
    }
    std::vector<CatalogueBook> all = books.ReadFrom(0, false);
    std::unordered_map<qint64, size_t> byKey;
    for (size_t i = 0; i < all.size(); ++i)
        byKey.emplace(all[i].key, i);
    std::vector<CatalogueBook> chosen;
    for (qint64 key : selection.keys) {
        const auto found = byKey.find(key);
        if (found != byKey.end())
            chosen.push_back(all[found->second]);
        else if (missing)
            missing->push_back(key);
    }
    return chosen;
}
