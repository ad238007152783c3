// Tests may call the engines to plant what they test.
void plant()
{
    sqlite3_exec(db, "DROP TABLE Main", nullptr, nullptr, nullptr);
}
