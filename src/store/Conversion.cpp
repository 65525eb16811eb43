#include "store/Conversion.h"

#include "common/Format.h"
#include "store/CrtDB.h"
#include "store/Database.h"
#include "store/FileReplacement.h"
#include "store/HeldFile.h"
#include "store/JetReader.h"
#include "store/Schema.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/Version1xTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace ConversionText {

QString creatingDb()
{
    return QStringLiteral("Creating DB");
}

QString copying(const QString& table)
{
    return QStringLiteral("Copying ") + table;
}

QString linkRowMissing(const QString& linkTable)
{
    return QStringLiteral("Error occured while processing ") + linkTable
        + QStringLiteral(" records");
}

QString optionTableEmpty()
{
    return QStringLiteral("An error was found with the Option table causing this database not to "
                          "be converted successfully");
}

} // namespace ConversionText

namespace {

using version1x::Category;
using version1x::Slot;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString selectSql(const QString& table, const QStringList& columns, const QString& orderBy = {})
{
    QStringList names;
    for (const QString& c : columns)
        names.append(quoted(c));
    return QStringLiteral("SELECT %1 FROM %2%3")
        .arg(names.join(QStringLiteral(", ")), quoted(table),
            orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy);
}

// The old file, read only: the engine never writes to it (nor rolls back a journal beside
// it), and no view, trigger or default of its schema runs code on our behalf. A file of the
// old database engine is read through a private copy of its version-1.x tables, which holds
// their values as such a file of our engine would.
class OldFile {
public:
    explicit OldFile(const QString& path)
        : m_doing(QStringLiteral("Reading %1").arg(path))
    {
        const QFileInfo info(path);
        if (!info.isFile())
            throw StoreError(StoreError::Kind::NotFound, m_doing, QStringLiteral("no such file"));
        if (jet::engineOf(path)) {
            QStringList tables;
            for (const version1x::Table& t : version1x::tables())
                tables.append(t.name);
            m_snapshot.emplace(jet::Snapshot::read(path, tables));
            m_db = m_snapshot->handle();
            exec("PRAGMA query_only = ON");
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw StoreError(StoreError::Kind::NotFound, m_doing, file.errorString());
        if (!file.read(16).startsWith(QByteArrayLiteral("SQLite format 3\0")))
            throw StoreError(StoreError::Kind::NotADatabase, m_doing,
                QStringLiteral("the file is not a database"));
        file.close();
        // The engine would leave files of its own beside it.
        if (Database::inWriteAheadLogMode(path))
            throw StoreError(StoreError::Kind::NotADatabase, m_doing,
                QStringLiteral("the file is kept in write-ahead log mode"));

        const QByteArray uri
            = "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/") + "?mode=ro";
        const int opened = sqlite3_open_v2(
            uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (opened != SQLITE_OK) {
            const StoreError error = StoreError::fromHandle(m_db, m_doing);
            sqlite3_close_v2(m_db);
            throw error;
        }
        exec("PRAGMA trusted_schema = OFF");
        exec("PRAGMA query_only = ON");
    }
    ~OldFile()
    {
        if (!m_snapshot)
            sqlite3_close_v2(m_db);
    }
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& doing() const { return m_doing; }

    // Statements straight on the engine: the conversion copies every row of a household, and the
    // engine's own values pass from the old file to the new one unchanged.
    Statement query(const QString& sql) const { return Statement(m_db, sql.toUtf8(), m_doing); }

private:
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StoreError::fromHandle(m_db, m_doing);
    }

    QString m_doing;
    std::optional<jet::Snapshot> m_snapshot;
    sqlite3* m_db = nullptr;
};

StoreError notVersion1x(const OldFile& old, const QString& why)
{
    return StoreError(StoreError::Kind::NotADatabase, old.doing(), why);
}

// Refuses, with the reason, a file without the version-1.x tables and columns or with code in
// its schema.
void checkTables(const OldFile& old)
{
    {
        Statement code = old.query(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view') "
                           "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%')"));
        code.next();
        if (code.int64At(0) > 0)
            throw notVersion1x(old,
                QStringLiteral("the file holds triggers, views or virtual tables, which a "
                               "database of version 1.x never had"));
    }
    Statement hasTable = old.query(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    Statement columnsOf = old.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    for (const version1x::Table& table : version1x::tables()) {
        hasTable.bind(1, table.name);
        hasTable.next();
        const bool present = hasTable.int64At(0) > 0;
        hasTable.reset();
        if (!present)
            throw notVersion1x(old, QStringLiteral("the file has no table %1").arg(table.name));
        QSet<QString> columns;
        columnsOf.bind(1, table.name);
        while (columnsOf.next())
            columns.insert(columnsOf.textAt(0).toLower());
        columnsOf.reset();
        for (const version1x::Column& c : table.columns) {
            if (!columns.contains(c.name.toLower()))
                throw notVersion1x(
                    old, QStringLiteral("the table %1 has no column %2").arg(table.name, c.name));
        }
    }
}

// The version in the version record, or no value when there is none.
std::optional<double> storedVersion(const OldFile& old)
{
    Statement version = old.query(QStringLiteral("SELECT OptDBVers FROM Opt WHERE OptKey = ?"));
    version.bind(1, qint64(schema::kVersionKey));
    if (!version.next() || version.isNull(0))
        return std::nullopt;
    return version.doubleAt(0);
}

StoreError notBelowTwo(const OldFile& old, double version)
{
    return notVersion1x(old,
        QStringLiteral("the database is of version %1, not 1.x")
            .arg(formatPattern(version, QStringLiteral("0.0"))));
}

// The month of an ISO date, or no value.
std::optional<qint64> monthOf(const Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    const QString date = row.textAt(column);
    bool ok = false;
    const int month = date.mid(5, 2).toInt(&ok);
    if (date.size() < 10 || date[4] != QLatin1Char('-') || !ok || month < 1 || month > 12)
        return std::nullopt;
    return month;
}

// The work of one conversion: the two files, the three running counters and the progress.
class Converter {
public:
    Converter(const OldFile& old, const Database& db, const FuelEconomyRecalc& recalc,
        ConversionProgress* progress)
        : m_old(old)
        , m_db(db)
        , m_new(db.handle())
        , m_recalc(recalc)
        , m_progress(progress)
    {
        if (!m_new)
            throw StoreError(StoreError::Kind::Engine, QStringLiteral("Converting"),
                QStringLiteral("no database connection"));
    }

    void run()
    {
        copyProgress(0);
        step(QStringLiteral("Aut"), [this] { copyAutomobiles(); });
        for (const Category& c : version1x::categories())
            step(QLatin1String(c.table), [this, &c] { copyCategory(c); });
        step(QStringLiteral("AutRec"), [this] { copyRecommendedParts(); });
        step(QStringLiteral("Gas"), [this] { copyFillUps(); });
        step(QStringLiteral("Mnt"), [this] { copyMaintenance(); });
        step(QStringLiteral("Ins"), [this] { copyInsurance(); });
        step(QStringLiteral("Opt"), [this] { cleanUp(); });
        copyProgress(++m_copyStep);
        status(QString());
        step(QStringLiteral("Opt"), [this] { copyOptions(); });
    }

    const QStringList& problems() const { return m_problems; }

private:
    Statement insert(const QString& sql) const
    {
        return Statement(m_new, sql.toUtf8(), QStringLiteral("Writing the new database"));
    }

    void status(const QString& text) const
    {
        if (m_progress)
            m_progress->status(text);
    }
    void copyProgress(int value) const
    {
        if (m_progress)
            m_progress->copyProgress(value);
    }
    // One copy step, named by the old table it reads. A value the new schema refuses is
    // told with the table it came from.
    template <typename Work> void step(const QString& table, Work work)
    {
        copyProgress(++m_copyStep);
        status(ConversionText::copying(table));
        try {
            work();
        } catch (const StoreError& e) {
            if ((e.code() & 0xff) != SQLITE_CONSTRAINT)
                throw;
            // Our words for the user; the engine's stay in what was being done.
            throw StoreError(e.kind(), e.doing() + QStringLiteral(": ") + e.engineText(),
                QStringLiteral("a row of the old table %1 holds what a database of version 2.0 "
                               "cannot take")
                    .arg(table));
        }
    }

    void copyAutomobiles()
    {
        QStringList from = version1x::table(QStringLiteral("Aut")).columnNames();
        Statement rows = m_old.query(selectSql(QStringLiteral("Aut"), from, QStringLiteral("1")));
        // The same names, but for the purchase mileage; every automobile starts active, in the
        // start-up check, and without a date for its odometer reading.
        Statement add = insert(QStringLiteral(
            "INSERT INTO Aut (AutKey, AutNam, AutVinNbr, AutPurDate, AutPurDlr, AutPurAdr1, "
            "AutPurCity, AutPurSt, AutPurZip, AutPurSlsmn, AutPurSlsmnPh, AutPurSlsMgr, "
            "AutPurSlsMgrPh, AutPurRepTech, AutPurRepTechPh, AutPrice, AutLicNbr, AutOdo, "
            "AutStrMile, AutLseEndMile, AutLseMths, AutUse, AutProc, AutStrChk, AutOdoDate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, -1, -1, "
            "NULL)"));
        while (rows.next()) {
            for (int i = 0; i < int(from.size()); ++i)
                add.bind(i + 1, rows.valueAt(i));
            add.run();
        }
    }

    void copyCategory(const Category& category)
    {
        const version1x::Table& table = version1x::table(QLatin1String(category.table));
        const std::vector<const Slot*> ofCategory = version1x::slotsOf(category);
        QStringList from {table.keyColumn};
        for (const Slot* s : ofCategory) {
            from << s->taskColumn("OD") << s->taskColumn("OM") << s->taskColumn("LD")
                 << s->taskColumn("LM") << (s->userTask() ? s->descriptionColumn() : QString());
        }
        from.removeAll(QString());
        Statement rows = m_old.query(selectSql(table.name, from, QStringLiteral("1")));
        Statement add = insert(QStringLiteral(
            "INSERT INTO AutCat (CatKey, CatAut, CatDesc, CatOccMths, CatOccMile, CatLstDate, "
            "CatLstMile, CatTyp, CatUse, CatChk) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'Yes')"));
        const QString type = QLatin1String(category.type);
        while (rows.next()) {
            if (rows.isNull(0))
                continue;
            const qint64 autKey = rows.int64At(0);
            int column = 1;
            for (const Slot* s : ofCategory) {
                add.bind(1, version1x::taskKey(autKey, s->number));
                add.bind(2, autKey);
                QString description = QLatin1String(s->name);
                const int firstTaskColumn = column;
                if (s->userTask()) {
                    const int described = column + 4;
                    if (!rows.isNull(described) && !rows.textAt(described).isEmpty())
                        description = rows.textAt(described);
                }
                add.bind(3, description);
                for (int i = 0; i < 4; ++i)
                    add.bind(4 + i, rows.valueAt(firstTaskColumn + i));
                add.bind(8, type);
                add.run();
                column += s->userTask() ? 5 : 4;
            }
            // Task keys handed out later must stay above every key made here, whatever order
            // the old rows come in.
            m_lastTask = std::max(m_lastTask, version1x::taskKey(autKey + 1, 0));
        }
    }

    void copyRecommendedParts()
    {
        const QStringList from = version1x::table(QStringLiteral("AutRec")).columnNames();
        Statement rows
            = m_old.query(selectSql(QStringLiteral("AutRec"), from, QStringLiteral("1")));
        Statement add = insert(QStringLiteral(
            "INSERT INTO AutRec (RecKey, RecOct, RecEngOil, RecWipeL, RecWipeR, RecSprkPlg, "
            "RecTireSize, RecTirePrsF, RecTirePrsR, RecUse, RecWipeB) VALUES (?, ?, ?, ?, ?, ?, "
            "?, ?, ?, 0, NULL)"));
        while (rows.next()) {
            add.bind(1, rows.valueAt(0));
            // The octane was a number; as text it reads as the old program printed it: " 87".
            if (rows.isNull(1)
                || (sqlite3_value_type(rows.valueAt(1)) == SQLITE_TEXT && rows.textAt(1).isEmpty()))
                add.bindNull(2);
            else
                add.bind(2, numberToText(rows.doubleAt(1)));
            for (int i = 2; i < int(from.size()); ++i)
                add.bind(i + 1, rows.valueAt(i));
            add.run();
        }
    }

    void copyFillUps()
    {
        const QStringList from = version1x::table(QStringLiteral("Gas")).columnNames();
        Statement rows = m_old.query(
            selectSql(QStringLiteral("Gas"), from, QStringLiteral("GasDate, GasAut, GasOdo")));
        Statement add = insert(QStringLiteral(
            "INSERT INTO Log (LogKey, LogAut, LogDate, LogMth, LogOdo, LogName, LogMileAccr, "
            "LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment, LogUse, LogType) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'Gas')"));
        // GasAut, GasDate, GasOdo, GasStn, GasMileAccr, GasGal, GasMilePerGal, GasOct,
        // GasPrice, GasCost, GasMemo
        while (rows.next()) {
            add.bind(1, ++m_lastLog);
            add.bind(2, rows.valueAt(0));
            add.bind(3, rows.valueAt(1));
            bindMonth(add, 4, rows, 1);
            add.bind(5, rows.valueAt(2));
            add.bind(6, rows.valueAt(3));
            bindOrZero(add, 7, rows, 4);
            add.bind(8, rows.valueAt(5));
            bindOrZero(add, 9, rows, 6);
            for (int i = 7; i <= 10; ++i)
                add.bind(i + 3, rows.valueAt(i));
            add.run();
        }
    }

    // A column of the old row, or 0 when it is empty.
    static void bindOrZero(Statement& add, int i, const Statement& row, int column)
    {
        if (row.isNull(column))
            add.bind(i, qint64(0));
        else
            add.bind(i, row.valueAt(column));
    }

    static void bindMonth(Statement& add, int i, const Statement& row, int column)
    {
        if (const std::optional<qint64> month = monthOf(row, column))
            add.bind(i, *month);
        else
            add.bindNull(i);
    }

    // Each link table once, by the maintenance key: the tasks ticked, in slot order. A key
    // that appears twice keeps its first row, as a look-up by the index finds it.
    QHash<qint64, std::vector<bool>> readLinks(const Category& category) const
    {
        const version1x::Table& table = version1x::table(QLatin1String(category.linkTable));
        Statement rows = m_old.query(selectSql(table.name, table.columnNames()));
        QHash<qint64, std::vector<bool>> links;
        const int tasks = int(table.columns.size()) - 1;
        while (rows.next()) {
            if (rows.isNull(0) || links.contains(rows.int64At(0)))
                continue;
            std::vector<bool>& ticked = links[rows.int64At(0)];
            ticked.resize(size_t(tasks));
            for (int i = 0; i < tasks; ++i)
                ticked[size_t(i)] = !rows.isNull(i + 1) && rows.int64At(i + 1) != 0;
        }
        return links;
    }

    void copyMaintenance()
    {
        std::vector<QHash<qint64, std::vector<bool>>> links;
        for (const Category& c : version1x::categories())
            links.push_back(readLinks(c));

        const QStringList from = version1x::table(QStringLiteral("Mnt")).columnNames();
        Statement rows
            = m_old.query(selectSql(QStringLiteral("Mnt"), from, QStringLiteral("MntDate, 1")));
        Statement add = insert(QStringLiteral(
            "INSERT INTO Log (LogKey, LogAut, LogDate, LogMth, LogOdo, LogName, LogCost, "
            "LogComment, LogUse, LogType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'Mnt')"));
        Statement link = insert(QStringLiteral(
            "INSERT INTO LogCat (CatKey, CatAut, CatLog, CatCat, CatUse) VALUES (?, ?, ?, ?, 0)"));
        // MntKey, MntAut, MntDate, MntOdo, MntName, MntCost, MntComment
        while (rows.next()) {
            const qint64 logKey = ++m_lastLog;
            add.bind(1, logKey);
            add.bind(2, rows.valueAt(1));
            add.bind(3, rows.valueAt(2));
            bindMonth(add, 4, rows, 2);
            for (int i = 3; i <= 6; ++i)
                add.bind(i + 2, rows.valueAt(i));
            add.run();

            const auto& categories = version1x::categories();
            for (size_t c = 0; c < categories.size(); ++c) {
                const auto found
                    = rows.isNull(0) ? links[c].constEnd() : links[c].constFind(rows.int64At(0));
                if (found == links[c].constEnd()) {
                    problem(ConversionText::linkRowMissing(QLatin1String(categories[c].linkTable)));
                    continue;
                }
                const std::vector<const Slot*> ofCategory = version1x::slotsOf(categories[c]);
                for (size_t s = 0; s < ofCategory.size(); ++s) {
                    if (!found.value()[s])
                        continue;
                    link.bind(1, ++m_lastLink);
                    link.bind(2, rows.valueAt(1));
                    link.bind(3, logKey);
                    if (rows.isNull(1))
                        link.bindNull(4);
                    else
                        link.bind(4, version1x::taskKey(rows.int64At(1), ofCategory[s]->number));
                    link.run();
                }
            }
        }
    }

    void copyInsurance()
    {
        const QStringList from = version1x::table(QStringLiteral("Ins")).columnNames();
        Statement rows = m_old.query(selectSql(QStringLiteral("Ins"), from, QStringLiteral("1")));
        QStringList placeholders;
        QStringList to;
        for (const QString& c : from) {
            to.append(c);
            placeholders.append(QStringLiteral("?"));
        }
        Statement add = insert(
            QStringLiteral("INSERT INTO AutIns (%1, InsUse, InsRentCar) VALUES "
                           "(%2, 0, NULL)")
                .arg(to.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
        while (rows.next()) {
            for (int i = 0; i < int(from.size()); ++i)
                add.bind(i + 1, rows.valueAt(i));
            add.run();
        }
    }

    void cleanUp()
    {
        // The user tasks of version 1.x that were never named nor used were only placeholders.
        m_db.exec(QStringLiteral(
            "DELETE FROM AutCat WHERE substr(CatDesc, -6) COLLATE NOCASE IN ('User 1', 'User 2', "
            "'User 3') AND CatKey NOT IN (SELECT CatCat FROM LogCat WHERE CatCat IS NOT NULL)"));

        std::vector<std::pair<qint64, std::pair<QVariant, QVariant>>> automobiles;
        {
            QSqlQuery q = m_db.query(QStringLiteral(
                "SELECT AutKey, AutPurDate, AutStrMile FROM Aut ORDER BY AutNam, AutKey"));
            while (q.next())
                automobiles.push_back({q.value(0).toLongLong(), {q.value(1), q.value(2)}});
        }
        Statement purchase = insert(QStringLiteral(
            "INSERT INTO Log (LogKey, LogAut, LogDate, LogOdo, LogUse, LogType, LogName, "
            "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) VALUES (?, ?, ?, ?, 0, "
            "'Pur', 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"));
        for (const auto& [autKey, values] : automobiles) {
            purchase.bind(1, ++m_lastLog);
            purchase.bind(2, autKey);
            if (values.first.isNull())
                purchase.bindNull(3);
            else
                purchase.bind(3, values.first.toString());
            purchase.bind(4, values.second.isNull() ? qint64(0) : values.second.toLongLong());
            purchase.run();
            // The purchase row heads the fuel chain: worked out before it, the first fill-up
            // would have nothing to be measured from.
            if (m_recalc)
                m_recalc(m_db, qint32(autKey));
        }
    }

    void copyOptions()
    {
        Statement rows = m_old.query(selectSql(QStringLiteral("Opt"),
            {QStringLiteral("OptKey"), QStringLiteral("OptLastAut")}, QStringLiteral("1")));
        Statement add = insert(
            QStringLiteral("INSERT INTO Opt (OptKey, OptLastAut, OptLastAutCat, OptLastLog, "
                           "OptLastLogCat, OptDBVers, OptLastUse) VALUES (?, ?, ?, ?, ?, 2, 0)"));
        bool any = false;
        while (rows.next()) {
            any = true;
            add.bind(1, rows.valueAt(0));
            add.bind(2, rows.valueAt(1));
            add.bind(3, m_lastTask);
            add.bind(4, m_lastLog);
            add.bind(5, m_lastLink);
            add.run();
        }
        if (!any)
            throw StoreError(StoreError::Kind::Missing, QStringLiteral("Copying Opt"),
                ConversionText::optionTableEmpty());
    }

    void problem(const QString& message)
    {
        // The message names no record: once per kind tells all there is to tell.
        if (m_problems.contains(message))
            return;
        m_problems.append(message);
        if (m_progress)
            m_progress->problem(message);
    }

    const OldFile& m_old;
    const Database& m_db;
    sqlite3* m_new;
    const FuelEconomyRecalc& m_recalc;
    ConversionProgress* m_progress;
    int m_copyStep = 0;
    qint64 m_lastLog = 0; // the transaction counter
    qint64 m_lastLink = 0; // the link counter
    qint64 m_lastTask = 0; // the task counter
    QStringList m_problems;
};

std::vector<std::pair<QString, qint64>> rowCounts(const Database& db)
{
    std::vector<std::pair<QString, qint64>> rows;
    for (const schema::Table& t : schema::tables()) {
        const QString name = QLatin1String(t.name);
        rows.emplace_back(
            name, db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoted(name)).toLongLong());
    }
    return rows;
}

} // namespace

double readVersion1xVersion(const QString& path)
{
    const OldFile old(path);
    checkTables(old);
    const std::optional<double> version = storedVersion(old);
    if (!version)
        throw notVersion1x(old, QStringLiteral("the file has no version record"));
    if (!(*version < 2.0))
        throw notBelowTwo(old, *version);
    return *version;
}

std::optional<double> version1xVersion(const QString& path)
{
    try {
        return readVersion1xVersion(path);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

ConversionResult convertInPlace(const QString& path, const QString& keptPath, const QDateTime& now,
    const ConversionBuild& build, ConversionProgress* progress)
{
    int created = 0;
    const auto creation = [&] {
        if (progress)
            progress->creationProgress(++created);
    };
    if (progress)
        progress->status(ConversionText::creatingDb());
    creation();

    // The real file, so that a link to it finds the new database.
    const QString file = fileReplacement::realFilePath(path);
    const QString doing = QStringLiteral("Converting %1").arg(file);
    // A kept name that already holds the old file is what an interrupted conversion left.
    if ((QFileInfo::exists(keptPath) || QFileInfo(keptPath).isSymLink())
        && !fileReplacement::holdsSameFile(keptPath, file))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the name %1 for the old file is taken")
                .arg(QDir::toNativeSeparators(keptPath)));

    ConversionResult result;
    result.keptPath = keptPath;
    // Built beside the old file under a name of the conversion's own; what an interrupted
    // conversion left there goes first.
    const QString temporary = file + QStringLiteral("-converting");
    removeLeftover(temporary, doing, QStringLiteral("another program is converting the database"));
    HeldFile made = HeldFile::make(temporary, doing);
    {
        Database db = Database::openMade(made.path());
        creation();
        Transaction transaction(db);
        CrtDB::createConvertedDatabaseSchema(db, now, creation);
        build(db, result);
        transaction.commit();
        const QString verdict = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (verdict != QLatin1String("ok"))
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the new database failed its check (%1)").arg(verdict));
        result.rows = rowCounts(db);
    }
    fileReplacement::replaceKeepingOld(made.path(), file, keptPath, doing, [progress] {
        if (progress)
            progress->replacing();
    });
    made.keep();
    return result;
}

ConversionResult convertVersion1xFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const FuelEconomyRecalc& recalc, ConversionProgress* progress)
{
    std::optional<OldFile> old;
    old.emplace(fileReplacement::realFilePath(path));
    checkTables(*old);
    // A file without a version record is converted as far as it goes; the options step then
    // refuses it.
    if (const std::optional<double> version = storedVersion(*old); version && !(*version < 2.0))
        throw notBelowTwo(*old, *version);
    return convertInPlace(
        path, keptPath, now,
        [&](const Database& db, ConversionResult& result) {
            Converter converter(*old, db, recalc, progress);
            converter.run();
            result.problems = converter.problems();
            old.reset(); // no file is open while the names change
        },
        progress);
}
