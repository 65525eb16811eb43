#include "transactions/TransactionList.h"

#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace {

// One statement for both filters; only the WHERE differs. The rows come unordered and are
// put in order once read (see loadTransactionList).
constexpr const char* kListColumns
    = "SELECT Log.LogKey, Log.LogAut, Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogType, "
      "Log.LogName, Log.LogCost, Aut.AutProc FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey ";
constexpr const char* kAllActive = "WHERE Aut.AutProc = -1 AND Log.LogType <> 'Pur'";
constexpr const char* kOneAutomobile = "WHERE Aut.AutKey = ? AND Log.LogType <> 'Pur'";
const QString kReadingTheList = QStringLiteral("Reading the transaction list");

int digits(QByteArrayView text, int from, int count)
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
void readDate(const Statement& statement, int column, TransactionRow& row)
{
    if (statement.isNull(column))
        return;
    const QByteArrayView text = statement.bytesAt(column);
    const qsizetype length = text.size();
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
    const QDate date = fromDbDate(QString::fromUtf8(text));
    row.hasDate = date.isValid();
    row.logDay = row.hasDate ? date.toJulianDay() : 0;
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
void readRows(Statement& statement, ReadList& list, size_t atMost)
{
    RowsAsRead& read = list.rows;
    std::vector<QByteArray>& nameBytes = list.nameBytes;
    QHash<qint32, quint32> autIndex;
    while (read.size() < atMost && statement.next()) {
        TransactionRow& row = read.append();
        row = {};
        row.logTime = -1;
        row.logKey = statement.intAt(0);
        row.logAut = statement.intAt(1);
        readDate(statement, 2, row);
        auto automobile = autIndex.constFind(row.logAut);
        if (automobile == autIndex.constEnd()) {
            nameBytes.emplace_back(statement.bytesAt(3).toByteArray());
            list.names.append(QString::fromUtf8(nameBytes.back()));
            automobile = autIndex.insert(row.logAut, static_cast<quint32>(list.names.size() - 1));
        }
        row.autIndex = *automobile;
        row.hasOdo = !statement.isNull(4);
        row.logOdo = statement.intAt(4);
        // The engine holds LogName to 50 characters and LogType to 3.
        QByteArrayView name = statement.bytesAt(6);
        name = name.first(std::min<qsizetype>(name.size(), 0xffff));
        QByteArrayView type = statement.bytesAt(5);
        type = type.first(std::min<qsizetype>(type.size(), 0xff));
        row.textOffset = static_cast<quint32>(list.text.size());
        row.nameBytes = static_cast<quint16>(name.size());
        row.typeBytes = static_cast<quint8>(type.size());
        list.text.append(name).append(type);
        row.hasCost = !statement.isNull(7);
        row.logCost = statement.doubleAt(7);
        row.autProc = statement.intAt(8) != 0;
    }
}

} // namespace

TransactionList loadTransactionList(const Database& db, qint32 filterAutKey)
{
    ReadList read;
    {
        const QByteArray sql
            = QByteArray(kListColumns) + (filterAutKey == 0 ? kAllActive : kOneAutomobile);
        Statement statement(db, sql, kReadingTheList);
        if (filterAutKey != 0)
            statement.bind(1, filterAutKey);
        readRows(statement, read, std::numeric_limits<size_t>::max());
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
    // The engine walks the date index newest first and sorts only within a day, so it
    // stops after the first few days; the order is the one inListOrder gives the whole list.
    const QByteArray sql = QByteArray(kListColumns)
        + (filterAutKey == 0 ? kAllActive : kOneAutomobile)
        + " ORDER BY Log.LogDate DESC, Aut.AutNam, Log.LogOdo DESC, Log.LogKey DESC LIMIT ?";
    ReadList read;
    {
        Statement statement(db, sql, kReadingTheList);
        int parameter = 1;
        if (filterAutKey != 0)
            statement.bind(parameter++, filterAutKey);
        // One row more than asked tells whether there is more.
        statement.bind(parameter, rows + 1);
        readRows(statement, read, static_cast<size_t>(rows) + 1);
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

void deleteTransactionRows(const Database& db, qint32 logKey)
{
    db.exec(QStringLiteral("DELETE FROM Log WHERE LogKey = ?"), {logKey});
    // Only maintenance transactions have task links; deleting them for every type costs
    // nothing and leaves no link to a missing transaction.
    db.exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog = ?"), {logKey});
}

void deleteTransaction(
    const Database& db, qint32 logKey, qint32 autKey, const QString& logType, bool metric)
{
    Transaction transaction(db);
    deleteTransactionRows(db, logKey);
    if (logType == QLatin1String("Gas"))
        RecalcFuelEconomy(db, autKey, metric);
    else if (logType == QLatin1String("Mnt"))
        RecalcTaskLastOccurrence(db, autKey);
    transaction.commit();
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
