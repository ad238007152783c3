// A planted call of SQLite, one of libpq inside another call, and names that only look alike.
void exportAll()
{
    sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
}
void read()
{
    use(PQgetvalue(result, 0, 0));
}
// sqlite3_close(db) in a comment is no call.
void harmless()
{
    mySqlite3_close(db);
    PQ_LIMIT;
}
