// A header that calls the engine inline.
inline bool readOnly()
{
    return sqlite3_db_readonly(db, "main") == 1;
}
