#pragma once
// A query's rows read one at a time over one PgConnection (libpq's single-row mode).

#include "PgConnection.h"

// The rows of one query, one at a time as the server sends them, so a large answer is never
// held whole.
class PgRowReader {
public:
    PgRowReader(PgConnection &connection, const QString &sql,
                const std::vector<std::optional<QByteArrayView>> &parameters = {});
    ~PgRowReader();
    PgRowReader(const PgRowReader &) = delete;
    PgRowReader &operator=(const PgRowReader &) = delete;

    // The next row as a result of one row; nullopt after the last. A failure is raised.
    std::optional<PgResult> Next();

private:
    PgConnection &connection_;
    std::optional<qint64> deadline_;
    bool ended_ = false;
};
