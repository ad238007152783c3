/*
 * Opens an Access database with mdbtools, finds one user table and gives its rows as lists of
 * text. The constructor does all the preparation in a fixed order: text conversion, formats,
 * catalogue, table, columns, then one bound buffer for each column. Next has mdbtools overwrite
 * those buffers with a row and copies them into strings, so a row handed out earlier is not
 * affected. The handle owns both the library's objects and the buffers they write to.
 */
#include "AccessTable.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <mdbtools.h>
#include <vector>

namespace {

// Values are read through bound buffers of this size; longer memo texts arrive cut to it,
// which is still far longer than any catalogue column, so they are refused as too long.
constexpr size_t kBindSize = 16384;

// Jet 3 code pages as the file header numbers them, for iconv.
QString codePageName(unsigned codePage)
{
    // The listed pages keep their number, so 1251 gives "CP1251"; any other number falls back to
    // CP1252.
    switch (codePage) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        return QStringLiteral("CP%1").arg(codePage);
    default:
        return QStringLiteral("CP1252");
    }
}

// mdbtools reads its text conversion from the environment when it sets up a handle; the
// previous value is put back so that nothing else in the process sees the change.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        // Read before qputenv replaces it. had_ is kept apart because an unset variable and one
        // set to an empty text both read as empty here, yet are restored differently.
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *name_;
    bool had_;
    QByteArray old_;
};

QString columnTypeName(int type)
{
    switch (type) {
    case MDB_OLE:
        return QStringLiteral("OLE");
    case MDB_BINARY:
        return QStringLiteral("Binary");
    case MDB_COMPLEX:
        return QStringLiteral("Attachment");
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

} // namespace

// Also cleans up when the AccessTable constructor throws, since handle_ is complete by then;
// either pointer may still be null. The table goes before the database it was read from, and the
// buffers last, after the destructor's body.
struct AccessTable::Handle {
    MdbHandle *mdb = nullptr;
    MdbTableDef *table = nullptr;
    // mdbtools keeps raw pointers into buffers and lengths once the columns are bound, so neither
    // may be resized afterwards.
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;

    ~Handle()
    {
        if (table)
            mdb_free_tabledef(table);
        if (mdb)
            mdb_close(mdb);
    }
};

AccessTable::AccessTable(const QString &path, const QString &table, const QString &jet3Encoding)
    : handle_(std::make_unique<Handle>())
{
    if (!QFile::exists(path))
        throw Exception(Tr(Msg::FileMissing).arg(path));
    if (!IsAccessDatabaseFile(path))
        throw Exception(Tr(Msg::NotAnAccessFile).arg(path));
    {
        const ScopedEnvironment utf8("MDB_ICONV", "UTF-8");
        handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!handle_->mdb)
            throw Exception(Tr(Msg::CannotOpenAccess).arg(path));
        if (IS_JET3(handle_->mdb)) {
            const QString encoding =
                jet3Encoding.isEmpty() ? codePageName(handle_->mdb->f->code_page) : jet3Encoding;
            // The code page is known only once the file is open, so the conversion set up by
            // mdb_open is closed and set up again. The outer MDB_ICONV is still in force here, so
            // the output remains UTF-8.
            const ScopedEnvironment codePage("MDB_JET3_CHARSET", encoding.toLatin1());
            mdb_iconv_close(handle_->mdb);
            mdb_iconv_init(handle_->mdb);
            // iconv reports a conversion it cannot open as -1, not as null.
            if (handle_->mdb->iconv_in == iconv_t(-1))
                throw Exception(Tr(Msg::UnknownEncoding).arg(encoding));
        }
    }
    // Must agree with the size of the buffers allocated below, as the library writes up to this
    // many bytes into each.
    mdb_set_bind_size(handle_->mdb, kBindSize);
    mdb_set_date_fmt(handle_->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(handle_->mdb, "%Y-%m-%d");

    if (!mdb_read_catalog(handle_->mdb, MDB_TABLE))
        throw Exception(Tr(Msg::CannotOpenAccess).arg(path));
    QStringList tables;
    MdbCatalogEntry *found = nullptr;
    for (unsigned i = 0; i < handle_->mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(handle_->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        tables.append(name);
        // The first match wins, whatever its case; the loop goes on so that the error message can
        // list all the tables.
        if (!found && name.compare(table, Qt::CaseInsensitive) == 0)
            found = entry;
    }
    if (!found && tables.isEmpty())
        throw Exception(Tr(Msg::NoTables).arg(path));
    if (!found)
        throw Exception(Tr(Msg::TableMissing).arg(path, table, tables.join(QStringLiteral(", "))));

    handle_->table = mdb_read_table(found);
    if (!handle_->table || !mdb_read_columns(handle_->table) || mdb_rewind_table(handle_->table) != 0)
        throw Exception(Tr(Msg::CannotOpenAccess).arg(path));
    const unsigned count = handle_->table->num_cols;
    handle_->buffers.assign(count, std::vector<char>(kBindSize));
    handle_->lengths.assign(count, 0);
    // mdbtools numbers bound columns from 1, so buffer 0 belongs to column 1.
    for (unsigned c = 0; c < count; ++c)
        mdb_bind_column(handle_->table, int(c) + 1, handle_->buffers[c].data(), &handle_->lengths[c]);
}

AccessTable::~AccessTable() = default;

QString AccessTable::Name() const
{
    return QString::fromUtf8(handle_->table->name);
}

QStringList AccessTable::ColumnNames() const
{
    QStringList names;
    for (unsigned c = 0; c < handle_->table->num_cols; ++c)
        names.append(
            QString::fromUtf8(static_cast<MdbColumn *>(g_ptr_array_index(handle_->table->columns, c))->name));
    return names;
}

void AccessTable::CheckTextual(int index) const
{
    // The index is not checked here; it must be a position in ColumnNames().
    const auto *column =
        static_cast<MdbColumn *>(g_ptr_array_index(handle_->table->columns, unsigned(index)));
    if (column->col_type == MDB_OLE || column->col_type == MDB_BINARY || column->col_type == MDB_COMPLEX)
        throw Exception(
            Tr(Msg::ColumnNotText).arg(QString::fromUtf8(column->name), columnTypeName(column->col_type)));
}

qint64 AccessTable::RowCount() const
{
    return handle_->table->num_rows;
}

bool AccessTable::Next(QStringList &values)
{
    values.clear();
    if (!mdb_fetch_row(handle_->table))
        return false;
    // The length is held to the buffer's size so that nothing past its end is read: a reported
    // 20000 would give 16384 bytes. A length of 0 gives an empty text.
    for (size_t c = 0; c < handle_->buffers.size(); ++c)
        values.append(
            QString::fromUtf8(handle_->buffers[c].data(), qMin<qsizetype>(handle_->lengths[c], kBindSize)));
    return true;
}
