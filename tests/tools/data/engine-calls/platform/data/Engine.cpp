// The data library owns the engines: its calls are allowed.
void open() { sqlite3_open_v2("db.mdb", &db, SQLITE_OPEN_READWRITE, nullptr); PQclear(result); }
