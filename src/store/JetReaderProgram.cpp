// drivetally-jet-reader: copies what a database file of the old engine (Jet 3 or Jet 4) holds
// into a new SQLite file, through mdbtools' library, for store/JetReader.cpp. It runs as a
// process of its own because the library trusts the file it reads: a damaged file can make it
// read out of bounds, and that must end this process, never the program.
//
//   drivetally-jet-reader FILE OUT [TABLE...]
//
// OUT, which must not exist, receives the file's engine and code page ("jet.file"), every user
// table with its stored row count ("jet.tables"), their columns with their types and text
// sizes ("jet.columns"), and the rows of each TABLE named (any case), in a table of the same
// name and columns: whole numbers as integers, Single, Double, Currency and Numeric as reals,
// Date/Time as ISO text (a date alone at midnight), Yes/No as -1 and 0, Text and Memo as UTF-8
// text, other types as null. A value that cannot be one of those (a date outside the calendar,
// a number that is not finite) is written as text of its own, which no reader takes for a date
// or a number.
//
// Exit status: 0 done; 1 the file cannot be opened as one of the old engine; 2 wrong
// arguments; 3 the file is damaged. The reason is on stderr.

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts cannot stand.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kCannotOpen = 1;
constexpr int kUsage = 2;
constexpr int kDamaged = 3;

[[noreturn]] void fail(int status, const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(status);
}

std::string quoted(const char* name)
{
    std::string q = "\"";
    for (const char* c = name; *c; ++c) {
        q += *c;
        if (*c == '"')
            q += '"';
    }
    return q + '"';
}

bool sameName(const char* a, const char* b)
{
    return g_ascii_strcasecmp(a, b) == 0;
}

// The output file, written without a journal: it is private and thrown away after one read.
class Output {
public:
    explicit Output(const char* path)
    {
        struct stat existing;
        if (stat(path, &existing) == 0)
            fail(kUsage, std::string(path) + " exists already");
        if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail(kUsage, std::string("cannot write ") + path);
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
        exec("BEGIN");
        exec("CREATE TABLE \"jet.file\" (engine INTEGER, code_page INTEGER)");
        exec("CREATE TABLE \"jet.tables\" (position INTEGER, name TEXT, stored_rows INTEGER, "
             "read_rows INTEGER)");
        exec("CREATE TABLE \"jet.columns\" (tbl TEXT, position INTEGER, name TEXT, type TEXT, "
             "size INTEGER)");
    }
    ~Output() { sqlite3_close(m_db); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void exec(const std::string& sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(kUsage, std::string("cannot write the copy: ") + sqlite3_errmsg(m_db));
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(kUsage, std::string("cannot write the copy: ") + sqlite3_errmsg(m_db));
        return stmt;
    }
    void step(sqlite3_stmt* stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(kUsage, std::string("cannot write the copy: ") + sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }

private:
    sqlite3* m_db = nullptr;
};

// The names of the types that store/JetReader.h knows.
const char* typeName(int type)
{
    switch (type) {
    case MDB_BOOL:
        return "YesNo";
    case MDB_BYTE:
        return "Byte";
    case MDB_INT:
        return "Integer";
    case MDB_LONGINT:
        return "Long";
    case MDB_MONEY:
        return "Currency";
    case MDB_FLOAT:
        return "Single";
    case MDB_DOUBLE:
        return "Double";
    case MDB_DATETIME:
        return "DateTime";
    case MDB_TEXT:
        return "Text";
    case MDB_MEMO:
        return "Memo";
    case MDB_NUMERIC:
        return "Numeric";
    default:
        return "Other";
    }
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

// A Date/Time value: days since 1899-12-30, the fraction the time of that day (also for the
// days before it, whose fraction counts forwards from their midnight).
std::string dateText(double value)
{
    char text[40];
    if (!std::isfinite(value) || std::fabs(value) > 3e6) {
        std::snprintf(text, sizeof text, "not a date: %.17g", value);
        return text;
    }
    const double whole = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    long long day = daysFromCivil(1899, 12, 30) + static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds = 0;
        ++day;
    }
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civilFromDays(day, y, m, d);
    if (y < 1 || y > 9999) {
        std::snprintf(text, sizeof text, "not a date: %.17g", value);
        return text;
    }
    if (seconds == 0) {
        std::snprintf(text, sizeof text, "%04lld-%02u-%02u", y, m, d);
    } else {
        std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d,
            seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return text;
}

void bindReal(sqlite3_stmt* stmt, int i, double value)
{
    if (std::isfinite(value)) {
        sqlite3_bind_double(stmt, i, value);
        return;
    }
    // The engine would store it as no value at all.
    char text[40];
    std::snprintf(text, sizeof text, "not a number: %g", value);
    sqlite3_bind_text(stmt, i, text, -1, SQLITE_TRANSIENT);
}

// The text of a Text or Memo value, in UTF-8. A memo's text lies on pages of its own; when they
// cannot be read, the library gives an empty text for it, which is damage here.
void bindText(MdbHandle* mdb, MdbColumn* col, sqlite3_stmt* stmt, int i, const char* table)
{
    const int start = col->cur_value_start;
    const int length = col->cur_value_len;
    size_t stored = size_t(length);
    if (col->col_type == MDB_MEMO) {
        if (length < MDB_MEMO_OVERHEAD)
            fail(kDamaged, std::string("a memo of the table ") + table + " is cut short");
        stored = size_t(mdb_get_int32(mdb->pg_buf, start)) & 0x3fffffff;
    }
    // Every stored byte becomes at most three of UTF-8.
    const size_t room = 3 * stored + 16;
    if (room > MDB_BIND_SIZE)
        mdb_set_bind_size(mdb, room);
    char* text = mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, length);
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    if (!text)
        fail(kDamaged, std::string("a text of the table ") + table + " cannot be read");
    if (col->col_type == MDB_MEMO && stored > 0 && text[0] == '\0') {
        g_free(text);
        fail(kDamaged, std::string("a memo of the table ") + table + " cannot be read");
    }
    sqlite3_bind_text(stmt, i, text, -1, SQLITE_TRANSIENT);
    g_free(text);
}

void bindValue(MdbHandle* mdb, MdbColumn* col, sqlite3_stmt* stmt, int i, const char* table)
{
    // A Yes/No value is the bit that marks the others' presence: set is true.
    if (col->col_type == MDB_BOOL) {
        sqlite3_bind_int(stmt, i, col->cur_value_len == 0 ? -1 : 0);
        return;
    }
    if (col->cur_value_len == 0) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    const unsigned char* page = mdb->pg_buf;
    const int start = col->cur_value_start;
    if (start < 0 || start + col->cur_value_len > int(mdb->fmt->pg_size))
        fail(kDamaged, std::string("a row of the table ") + table + " runs past its page");
    switch (col->col_type) {
    case MDB_BYTE:
        sqlite3_bind_int(stmt, i, page[start]);
        return;
    case MDB_INT:
        sqlite3_bind_int(stmt, i, std::int16_t(mdb_get_int16(mdb->pg_buf, start)));
        return;
    case MDB_LONGINT:
        sqlite3_bind_int64(stmt, i, std::int32_t(std::uint32_t(mdb_get_int32(mdb->pg_buf, start))));
        return;
    case MDB_MONEY: {
        std::int64_t units = 0;
        for (int b = 7; b >= 0; --b)
            units = std::int64_t(std::uint64_t(units) << 8 | page[start + b]);
        sqlite3_bind_double(stmt, i, double(units) / 10000.0);
        return;
    }
    case MDB_FLOAT:
        bindReal(stmt, i, mdb_get_single(mdb->pg_buf, start));
        return;
    case MDB_DOUBLE:
        bindReal(stmt, i, mdb_get_double(mdb->pg_buf, start));
        return;
    case MDB_NUMERIC: {
        char* text = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
        char* end = nullptr;
        const double value = text ? std::strtod(text, &end) : 0;
        if (!text || end == text)
            sqlite3_bind_null(stmt, i);
        else
            bindReal(stmt, i, value);
        g_free(text);
        return;
    }
    case MDB_DATETIME: {
        const std::string text = dateText(mdb_get_double(mdb->pg_buf, start));
        sqlite3_bind_text(stmt, i, text.c_str(), -1, SQLITE_TRANSIENT);
        return;
    }
    case MDB_TEXT:
    case MDB_MEMO:
        bindText(mdb, col, stmt, i, table);
        return;
    default:
        sqlite3_bind_null(stmt, i);
        return;
    }
}

// The rows of one table into the table of the same name in the copy; returns how many.
long long copyRows(MdbHandle* mdb, MdbTableDef* table, Output& out)
{
    std::string create = "CREATE TABLE " + quoted(table->name) + " (";
    std::string insert = "INSERT INTO " + quoted(table->name) + " VALUES (";
    for (unsigned c = 0; c < table->num_cols; ++c) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        create += (c ? ", " : "") + quoted(col->name);
        insert += c ? ", ?" : "?";
    }
    out.exec(create + ")");
    sqlite3_stmt* add = out.prepare(insert + ")");
    long long rows = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            bindValue(mdb, col, add, int(c) + 1, table->name);
        }
        out.step(add);
        ++rows;
    }
    sqlite3_finalize(add);
    return rows;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        fail(kUsage, "usage: drivetally-jet-reader FILE OUT [TABLE...]");
    // Text comes out as UTF-8, and a Jet 3 file's text is read in the file's own code page;
    // nothing of the caller's surroundings changes what is read or where it is looked for.
    setenv("MDB_ICONV", "UTF-8", 1);
    unsetenv("MDB_JET3_CHARSET");
    unsetenv("MDBPATH");
    unsetenv("MDBOPTS");

    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        fail(kCannotOpen, "the file cannot be opened as a database of the old engine");
    if (mdb->f->jet_version != MDB_VER_JET3 && mdb->f->jet_version != MDB_VER_JET4)
        fail(kCannotOpen, "the file is of a later engine than Jet 4");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        fail(kDamaged, "the list of the file's tables cannot be read");

    Output out(argv[2]);
    {
        sqlite3_stmt* file = out.prepare("INSERT INTO \"jet.file\" VALUES (?, ?)");
        sqlite3_bind_int(file, 1, int(mdb->f->jet_version));
        sqlite3_bind_int(file, 2, int(mdb->f->code_page));
        out.step(file);
        sqlite3_finalize(file);
    }
    sqlite3_stmt* addTable = out.prepare("INSERT INTO \"jet.tables\" VALUES (?, ?, ?, ?)");
    sqlite3_stmt* addColumn = out.prepare("INSERT INTO \"jet.columns\" VALUES (?, ?, ?, ?, ?)");
    int position = 0;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table || !mdb_read_columns(table))
            fail(kDamaged, std::string("the table ") + entry->object_name + " cannot be read");
        for (unsigned c = 0; c < table->num_cols; ++c) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            // A Jet 4 text keeps two bytes a character.
            const int size = col->col_type == MDB_TEXT && mdb->f->jet_version == MDB_VER_JET4
                ? col->col_size / 2
                : col->col_size;
            sqlite3_bind_text(addColumn, 1, table->name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(addColumn, 2, int(c));
            sqlite3_bind_text(addColumn, 3, col->name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addColumn, 4, typeName(col->col_type), -1, SQLITE_STATIC);
            sqlite3_bind_int(addColumn, 5, size);
            out.step(addColumn);
        }
        bool wanted = false;
        for (int a = 3; a < argc; ++a)
            wanted = wanted || sameName(argv[a], table->name);
        // A name the engine keeps for itself cannot be a table of the copy; no such table is
        // ever one asked for.
        if (g_ascii_strncasecmp(table->name, "sqlite_", 7) == 0)
            wanted = false;
        sqlite3_bind_int(addTable, 1, position++);
        sqlite3_bind_text(addTable, 2, table->name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(addTable, 3, table->num_rows);
        if (wanted)
            sqlite3_bind_int64(addTable, 4, copyRows(mdb, table, out));
        else
            sqlite3_bind_null(addTable, 4);
        out.step(addTable);
        mdb_free_tabledef(table);
    }
    sqlite3_finalize(addTable);
    sqlite3_finalize(addColumn);
    out.exec("COMMIT");
    mdb_close(mdb);
    return 0;
}
