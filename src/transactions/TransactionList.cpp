#include "transactions/TransactionList.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {

// One statement for both filters; only the WHERE differs. The rows come unordered and are
// put in order once read (see loadTransactionList).
constexpr const char* kListColumns
    = "SELECT Log.LogKey, Log.LogAut, Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogType, "
      "Log.LogName, Log.LogCost, Aut.AutProc FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey ";
constexpr const char* kAllActive = "WHERE Aut.AutProc = -1 AND Log.LogType <> 'Pur'";
constexpr const char* kOneAutomobile = "WHERE Aut.AutKey = ? AND Log.LogType <> 'Pur'";

StoreError engineError(sqlite3* handle, const QString& doing)
{
    const int code = sqlite3_extended_errcode(handle);
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError(StoreError::Kind::Busy, doing, text, code);
    case SQLITE_CANTOPEN:
        return StoreError(StoreError::Kind::NotFound, doing, text, code);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StoreError(StoreError::Kind::NotADatabase, doing, text, code);
    default:
        return StoreError(StoreError::Kind::Engine, doing, text, code);
    }
}

// A prepared statement that is always finalized, whatever way the read ends.
class Statement {
public:
    Statement(sqlite3* handle, const QByteArray& sql, const QString& doing)
    {
        if (sqlite3_prepare_v2(
                handle, sql.constData(), static_cast<int>(sql.size()), &m_stmt, nullptr)
            != SQLITE_OK)
            throw engineError(handle, doing);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

int digits(const unsigned char* text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", alone or before "HH:MM:SS": read straight from the engine's bytes, since
// every row of the list has a date.
void readDate(sqlite3_stmt* stmt, int column, TransactionRow& row)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int length = sqlite3_column_bytes(stmt, column);
    if (!text)
        return;
    if (length >= 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(text, 0, 4);
        const int month = digits(text, 5, 2);
        const int day = digits(text, 8, 2);
        const QDate date = year >= 0 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate();
        if (date.isValid()) {
            row.hasDate = true;
            row.logDay = date.toJulianDay();
            if (length >= 19 && text[10] == ' ') {
                const int h = digits(text, 11, 2);
                const int m = digits(text, 14, 2);
                const int sec = digits(text, 17, 2);
                if (h >= 0 && m >= 0 && sec >= 0)
                    row.logTime = h * 3600 + m * 60 + sec;
            }
            return;
        }
    }
    const QDate date = fromDbDate(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
    row.hasDate = date.isValid();
    row.logDay = row.hasDate ? date.toJulianDay() : 0;
}

// The bytes of a text column, empty for no value.
QByteArrayView columnBytes(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

// Names compare as the engine compares AutNam (its NOCASE collation): byte by byte with
// ASCII letters folded, a shorter name first when it is the start of a longer one.
int compareNoCase(const QByteArray& a, const QByteArray& b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    const int r = sqlite3_strnicmp(a.constData(), b.constData(), static_cast<int>(shorter));
    return r != 0 ? r : static_cast<int>(a.size() - b.size());
}

// The place of each name in name order; names equal in that order share a place.
std::vector<int> nameRanks(const std::vector<QByteArray>& names)
{
    std::vector<size_t> byName(names.size());
    for (size_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::sort(byName.begin(), byName.end(),
        [&](size_t a, size_t b) { return compareNoCase(names[a], names[b]) < 0; });
    std::vector<int> ranks(names.size());
    int rank = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && compareNoCase(names[byName[i - 1]], names[byName[i]]) != 0)
            rank = static_cast<int>(i);
        ranks[byName[i]] = rank;
    }
    return ranks;
}

// Whether row `a` comes before row `b` on the same day: a date with a time after the bare
// date of its day, then by automobile name, then odometer highest first (none last), then
// the later transaction first among rows equal in everything shown.
bool sameDayBefore(const TransactionRow& a, const TransactionRow& b, const std::vector<int>& ranks)
{
    if (a.logTime != b.logTime)
        return a.logTime > b.logTime;
    if (ranks[a.autIndex] != ranks[b.autIndex])
        return ranks[a.autIndex] < ranks[b.autIndex];
    if (a.hasOdo != b.hasOdo)
        return a.hasOdo;
    if (a.hasOdo && a.logOdo != b.logOdo)
        return a.logOdo > b.logOdo;
    return a.logKey > b.logKey;
}

// The rows as the engine hands them out, kept in blocks, so that reading never moves the
// rows read before.
class RowsAsRead {
public:
    TransactionRow& append()
    {
        if (m_size % kBlock == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<TransactionRow[]>(kBlock));
        return m_blocks.back()[m_size++ % kBlock];
    }
    size_t size() const { return m_size; }
    const TransactionRow& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }

private:
    static constexpr size_t kBlock = 4096;
    std::vector<std::unique_ptr<TransactionRow[]>> m_blocks;
    size_t m_size = 0;
};

// The list's order: date newest first (no date last), then as sameDayBefore says. The
// engine sorts a whole list many times slower than it reads it, so the rows are put in
// order here: first counted out by day, newest first, then each day's few rows sorted.
std::unique_ptr<TransactionRow[]> inListOrder(const RowsAsRead& rows, const std::vector<int>& ranks)
{
    const size_t count = rows.size();
    qint64 newest = std::numeric_limits<qint64>::min();
    qint64 oldest = std::numeric_limits<qint64>::max();
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].hasDate) {
            newest = std::max(newest, rows[i].logDay);
            oldest = std::min(oldest, rows[i].logDay);
        }
    }
    // One bucket per day from the newest back to the oldest, then one for no date. Stored
    // dates have four-digit years, so there are never more than some 3.7 million days.
    const size_t days = newest >= oldest ? static_cast<size_t>(newest - oldest) + 1 : 0;
    const auto bucketOf = [&](const TransactionRow& row) {
        return row.hasDate ? static_cast<size_t>(newest - row.logDay) : days;
    };
    std::vector<size_t> starts(days + 2, 0);
    for (size_t i = 0; i < count; ++i)
        ++starts[bucketOf(rows[i]) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    auto ordered = std::make_unique_for_overwrite<TransactionRow[]>(count);
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < count; ++i)
        ordered[next[bucketOf(rows[i])]++] = rows[i];
    const auto before = [&](const TransactionRow& a, const TransactionRow& b) {
        return sameDayBefore(a, b, ranks);
    };
    for (size_t b = 0; b + 1 < starts.size(); ++b) {
        if (starts[b + 1] - starts[b] > 1)
            std::sort(ordered.get() + starts[b], ordered.get() + starts[b + 1], before);
    }
    return ordered;
}

} // namespace

QString TransactionList::logName(const TransactionRow& row) const
{
    return QString::fromUtf8(m_text.constData() + row.textOffset, row.nameBytes);
}

QString TransactionList::logType(const TransactionRow& row) const
{
    return QString::fromUtf8(m_text.constData() + row.textOffset + row.nameBytes, row.typeBytes);
}

int TransactionList::indexOf(qint32 logKey) const
{
    for (size_t i = 0; i < m_size; ++i) {
        if (m_rows[i].logKey == logKey)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// What the engine hands out for the list: the rows, the automobiles' names (once each) and
// every row's texts.
struct ReadList {
    RowsAsRead rows;
    QList<QString> names;
    std::vector<QByteArray> nameBytes;
    QByteArray text;
};

// Reads at most `atMost` of the statement's rows.
void readRows(
    sqlite3* handle, sqlite3_stmt* stmt, const QString& doing, ReadList& list, size_t atMost)
{
    RowsAsRead& read = list.rows;
    std::vector<QByteArray>& nameBytes = list.nameBytes;
    QHash<qint32, quint32> autIndex;
    int step = SQLITE_DONE;
    while (read.size() < atMost && (step = sqlite3_step(stmt)) == SQLITE_ROW) {
        TransactionRow& row = read.append();
        row = {};
        row.logTime = -1;
        row.logKey = sqlite3_column_int(stmt, 0);
        row.logAut = sqlite3_column_int(stmt, 1);
        readDate(stmt, 2, row);
        auto automobile = autIndex.constFind(row.logAut);
        if (automobile == autIndex.constEnd()) {
            nameBytes.emplace_back(columnBytes(stmt, 3).toByteArray());
            list.names.append(QString::fromUtf8(nameBytes.back()));
            automobile = autIndex.insert(row.logAut, static_cast<quint32>(list.names.size() - 1));
        }
        row.autIndex = *automobile;
        row.hasOdo = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
        row.logOdo = sqlite3_column_int(stmt, 4);
        // The engine holds LogName to 50 characters and LogType to 3.
        QByteArrayView name = columnBytes(stmt, 6);
        name = name.first(std::min<qsizetype>(name.size(), 0xffff));
        QByteArrayView type = columnBytes(stmt, 5);
        type = type.first(std::min<qsizetype>(type.size(), 0xff));
        row.textOffset = static_cast<quint32>(list.text.size());
        row.nameBytes = static_cast<quint16>(name.size());
        row.typeBytes = static_cast<quint8>(type.size());
        list.text.append(name).append(type);
        row.hasCost = sqlite3_column_type(stmt, 7) != SQLITE_NULL;
        row.logCost = sqlite3_column_double(stmt, 7);
        row.autProc = sqlite3_column_int(stmt, 8) != 0;
    }
    if (read.size() < atMost && step != SQLITE_DONE)
        throw engineError(handle, doing);
}

sqlite3* handleOf(const Database& db, const QString& doing)
{
    sqlite3* handle = db.handle();
    if (!handle)
        throw StoreError(StoreError::Kind::Engine, doing, QStringLiteral("no database connection"));
    return handle;
}

} // namespace

TransactionList loadTransactionList(const Database& db, qint32 filterAutKey)
{
    const QString doing = QStringLiteral("Reading the transaction list");
    sqlite3* handle = handleOf(db, doing);

    ReadList read;
    {
        const QByteArray sql
            = QByteArray(kListColumns) + (filterAutKey == 0 ? kAllActive : kOneAutomobile);
        Statement statement(handle, sql, doing);
        if (filterAutKey != 0)
            sqlite3_bind_int(statement.get(), 1, filterAutKey);
        readRows(handle, statement.get(), doing, read, std::numeric_limits<size_t>::max());
    } // the statement is finalized here: no read stays open under later saves

    TransactionList list;
    list.m_size = read.rows.size();
    list.m_rows = inListOrder(read.rows, nameRanks(read.nameBytes));
    list.m_names = std::move(read.names);
    list.m_text = std::move(read.text);
    list.m_complete = true;
    return list;
}

TransactionList loadTransactionListHead(const Database& db, qint32 filterAutKey, int rows)
{
    const QString doing = QStringLiteral("Reading the transaction list");
    sqlite3* handle = handleOf(db, doing);

    // The engine walks the date index newest first and sorts only within a day, so it
    // stops after the first few days; the order is the one inListOrder gives the whole list.
    const QByteArray sql = QByteArray(kListColumns)
        + (filterAutKey == 0 ? kAllActive : kOneAutomobile)
        + " ORDER BY Log.LogDate DESC, Aut.AutNam, Log.LogOdo DESC, Log.LogKey DESC LIMIT ?";
    ReadList read;
    {
        Statement statement(handle, sql, doing);
        int parameter = 1;
        if (filterAutKey != 0)
            sqlite3_bind_int(statement.get(), parameter++, filterAutKey);
        // One row more than asked tells whether there is more.
        sqlite3_bind_int(statement.get(), parameter, rows + 1);
        readRows(handle, statement.get(), doing, read, static_cast<size_t>(rows) + 1);
    }
    TransactionList list;
    list.m_complete = read.rows.size() <= static_cast<size_t>(rows);
    list.m_size = std::min(read.rows.size(), static_cast<size_t>(rows));
    list.m_rows = std::make_unique_for_overwrite<TransactionRow[]>(list.m_size);
    for (size_t i = 0; i < list.m_size; ++i)
        list.m_rows[i] = read.rows[i];
    list.m_names = std::move(read.names);
    list.m_text = std::move(read.text);
    return list;
}

QString allActiveEntryText()
{
    return QStringLiteral("*** All Active ***");
}

QList<AutomobileChoice> filterEntries(const Database& db)
{
    QList<AutomobileChoice> entries = activeAutomobiles(db);
    if (!entries.isEmpty())
        entries.prepend({0, allActiveEntryText()});
    return entries;
}

void deleteTransaction(const Database& db, qint32 logKey)
{
    db.exec(QStringLiteral("DELETE FROM Log WHERE LogKey = ?"), {logKey});
    // Only maintenance transactions have task links; deleting them for every type costs
    // nothing and leaves no link to a missing transaction.
    db.exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog = ?"), {logKey});
}

QString deleteTransactionQuestion(
    const QString& logType, const QDate& logDate, const QString& autNam)
{
    QString phrase;
    if (logType == QLatin1String("Gas"))
        phrase = QStringLiteral(" gasoline transaction for the ");
    else if (logType == QLatin1String("Mnt"))
        phrase = QStringLiteral(" maintenance transaction for the ");
    else if (logType == QLatin1String("Oth"))
        phrase = QStringLiteral(" other transaction for the ");
    else
        phrase = QStringLiteral(" transaction for the ");
    return QStringLiteral("Are you sure you want to delete the ") + shortDateText(logDate) + phrase
        + autNam + QLatin1Char('?');
}
