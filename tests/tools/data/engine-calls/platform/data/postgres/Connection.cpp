// The PostgreSQL folder calls libpq: allowed.
void clear()
{
    PQclear(result);
}
