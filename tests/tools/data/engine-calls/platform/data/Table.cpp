// The table component above the engines calls SQLite itself: not allowed.
bool readOnly()
{
    return sqlite3_db_readonly(db, "main") == 1;
}
