// A planted call of SQLite, and one of libpq behind another call on the same line.
void exportAll() { sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr); }
void read() { use(PQgetvalue (result, 0, 0)); }
// sqlite3_close(db) in a comment is no call.
void harmless() { mySqlite3_close(db); PQ_LIMIT; }
