// The SQLite folder calls SQLite: allowed. Its call of libpq is not.
void step()
{
    sqlite3_step(stmt);
}
void wrong()
{
    PQexec(conn, "SELECT 1");
}
