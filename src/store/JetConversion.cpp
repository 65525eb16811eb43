#include "store/JetConversion.h"

#include "common/Format.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/Version1xTables.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace ConversionText {

QString checkingFuelEconomy()
{
    return QStringLiteral("Checking fuel economy");
}

QString checkingTasks()
{
    return QStringLiteral("Checking task last occurrences");
}

} // namespace ConversionText

namespace {

using Holds = OldEngineFile::Holds;
using FieldType = schema::FieldType;

QString quotedJetName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isJetNumber(jet::Type type)
{
    switch (type) {
    case jet::Type::Byte:
    case jet::Type::Integer:
    case jet::Type::Long:
    case jet::Type::Currency:
    case jet::Type::Single:
    case jet::Type::Double:
    case jet::Type::Numeric:
        return true;
    default:
        return false;
    }
}

// Whether a column of the old engine's type holds what the field keeps.
bool jetTypeFits(jet::Type type, FieldType field)
{
    switch (field) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Double:
        return isJetNumber(type);
    case FieldType::DateTime:
        return type == jet::Type::DateTime;
    case FieldType::YesNo:
        return type == jet::Type::YesNo;
    case FieldType::Text:
    case FieldType::Memo:
        return type == jet::Type::Text || type == jet::Type::Memo;
    }
    return false;
}

QString whatFieldKeeps(FieldType field)
{
    switch (field) {
    case FieldType::Long:
    case FieldType::Integer:
    case FieldType::Double:
        return QStringLiteral("a number");
    case FieldType::DateTime:
        return QStringLiteral("a date");
    case FieldType::YesNo:
        return QStringLiteral("a yes or no");
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return QStringLiteral("a text");
}

QString jetTypeName(jet::Type type)
{
    switch (type) {
    case jet::Type::YesNo:
        return QStringLiteral("Yes/No");
    case jet::Type::Byte:
        return QStringLiteral("Byte");
    case jet::Type::Integer:
        return QStringLiteral("Integer");
    case jet::Type::Long:
        return QStringLiteral("Long");
    case jet::Type::Currency:
        return QStringLiteral("Currency");
    case jet::Type::Single:
        return QStringLiteral("Single");
    case jet::Type::Double:
        return QStringLiteral("Double");
    case jet::Type::DateTime:
        return QStringLiteral("Date/Time");
    case jet::Type::Text:
        return QStringLiteral("Text");
    case jet::Type::Memo:
        return QStringLiteral("Memo");
    case jet::Type::Numeric:
        return QStringLiteral("Decimal");
    case jet::Type::Other:
        break;
    }
    return QStringLiteral("unknown");
}

// The first of the tables that the file lacks, or none.
template <typename Names> std::optional<QString> firstMissingTable(const jet::Snapshot& s, Names names)
{
    for (const QString& name : names) {
        if (!s.table(name))
            return name;
    }
    return std::nullopt;
}

QStringList schemaTableNames()
{
    QStringList names;
    for (const schema::Table& t : schema::tables())
        names.append(QLatin1String(t.name));
    return names;
}

QStringList version1xTableNames()
{
    QStringList names;
    for (const version1x::Table& t : version1x::tables())
        names.append(t.name);
    return names;
}

// Why the tables of version 2.0 in the file are not ours, or nothing when they are: every
// column there, of a type that holds what the field keeps.
std::optional<QString> schema20Problem(const jet::Snapshot& s)
{
    for (const schema::Table& t : schema::tables()) {
        const jet::Table* table = s.table(QLatin1String(t.name));
        for (const schema::Field& f : t.fields) {
            const jet::Column* c = table->column(QLatin1String(f.name));
            if (!c)
                return QStringLiteral("its table %1 has no column %2")
                    .arg(table->name, QLatin1String(f.name));
            if (!jetTypeFits(c->type, f.type))
                return QStringLiteral("the column %1 of its table %2 is of the type %3, where "
                                      "Drivetally keeps %4")
                    .arg(c->name, table->name, jetTypeName(c->type), whatFieldKeeps(f.type));
        }
    }
    return std::nullopt;
}

std::optional<QString> version1xProblem(const jet::Snapshot& s)
{
    for (const version1x::Table& t : version1x::tables()) {
        const jet::Table* table = s.table(t.name);
        for (const version1x::Column& c : t.columns) {
            if (!table->column(c.name))
                return QStringLiteral("its table %1 has no column %2").arg(table->name, c.name);
        }
    }
    return std::nullopt;
}

// The version record's version, none when there is no record. The Opt rows must have been
// read.
std::optional<double> recordedVersion(const jet::Snapshot& s, QString& problem)
{
    const jet::Table* opt = s.table(QStringLiteral("Opt"));
    if (!opt->column(QStringLiteral("OptKey")) || !opt->column(QStringLiteral("OptDBVers"))) {
        problem = QStringLiteral("its table Opt has no column %1")
                      .arg(opt->column(QStringLiteral("OptKey")) ? QStringLiteral("OptDBVers")
                                                                 : QStringLiteral("OptKey"));
        return std::nullopt;
    }
    Statement q(s.handle(),
        QStringLiteral("SELECT OptDBVers FROM %1 WHERE OptKey = ? AND typeof(OptDBVers) IN "
                       "('integer', 'real')")
            .arg(quotedJetName(opt->name))
            .toUtf8(),
        QStringLiteral("Reading the version record"));
    q.bind(1, qint64(schema::kVersionKey));
    if (!q.next()) {
        problem = QStringLiteral("its table Opt has no version record");
        return std::nullopt;
    }
    return q.doubleAt(0);
}

// A day of the calendar as the reader writes it: "YYYY-MM-DD", or with "HH:MM:SS".
bool isJetDateText(QByteArrayView text)
{
    const QString s = QString::fromLatin1(text);
    if (text.size() == 10)
        return QDate::fromString(s, Qt::ISODate).isValid();
    return text.size() == 19
        && QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// The fields that always hold a date and a time: when a usage period or a maintenance
// happened. A time of midnight there is still a time.
bool isTimeStampField(const char* field)
{
    for (const char* stamp : {"UseDateStr", "UseDateEnd", "CmpDate"}) {
        if (qstrcmp(field, stamp) == 0)
            return true;
    }
    return false;
}

// Characters of a UTF-8 text: every byte that does not continue a character.
qsizetype utf8Characters(QByteArrayView utf8)
{
    qsizetype count = 0;
    for (const char c : utf8) {
        if ((uchar(c) & 0xc0) != 0x80)
            ++count;
    }
    return count;
}

// Binds the old value to the new field, or says what is wrong with it in words that follow
// "holds".
std::optional<QString> bindJetValue(
    Statement& add, int parameter, const Statement& row, int column, const schema::Field& f)
{
    sqlite3_value* value = row.valueAt(column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        add.bindNull(parameter);
        return std::nullopt;
    }
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Integer: {
        const qint64 lowest = f.type == FieldType::Long ? std::numeric_limits<qint32>::min()
                                                        : std::numeric_limits<qint16>::min();
        const qint64 highest = f.type == FieldType::Long ? std::numeric_limits<qint32>::max()
                                                         : std::numeric_limits<qint16>::max();
        qint64 whole = 0;
        if (type == SQLITE_INTEGER) {
            whole = row.int64At(column);
        } else if (type == SQLITE_FLOAT) {
            const double d = row.doubleAt(column);
            if (!(std::floor(d) == d) || std::fabs(d) > 1e15)
                return QStringLiteral("%1, which is not a whole number")
                    .arg(QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest));
            whole = qint64(d);
        } else {
            return QStringLiteral("a number that is not finite");
        }
        if (whole < lowest || whole > highest)
            return QStringLiteral("%1, outside the range %2 to %3 that it takes")
                .arg(whole)
                .arg(lowest)
                .arg(highest);
        add.bind(parameter, whole);
        return std::nullopt;
    }
    case FieldType::Double:
        if (type == SQLITE_TEXT)
            return QStringLiteral("a number that is not finite");
        add.bind(parameter, value);
        return std::nullopt;
    case FieldType::DateTime: {
        const QByteArrayView text = row.bytesAt(column);
        if (type != SQLITE_TEXT || !isJetDateText(text))
            return QStringLiteral("no day of the calendar (%1)").arg(row.textAt(column));
        if (isTimeStampField(f.name) && text.size() == 10)
            add.bind(parameter, row.textAt(column) + QStringLiteral(" 00:00:00"));
        else
            add.bind(parameter, value);
        return std::nullopt;
    }
    case FieldType::YesNo:
        if (type != SQLITE_INTEGER || (row.int64At(column) != -1 && row.int64At(column) != 0))
            return QStringLiteral("%1, which is neither yes nor no").arg(row.textAt(column));
        add.bind(parameter, value);
        return std::nullopt;
    case FieldType::Text: {
        const qsizetype length = utf8Characters(row.bytesAt(column));
        if (length > f.size)
            return QStringLiteral("a text of %1 characters, longer than the %2 it takes")
                .arg(length)
                .arg(f.size);
        add.bind(parameter, value);
        return std::nullopt;
    }
    case FieldType::Memo:
        add.bind(parameter, value);
        return std::nullopt;
    }
    return std::nullopt;
}

QString namedAutomobile(const QString& name, qint64 key)
{
    return name.isEmpty() ? QStringLiteral("automobile %1").arg(key)
                          : QStringLiteral("%1 (automobile %2)").arg(name).arg(key);
}

// The copy of one schema-2.0 file of the old engine into the new database.
class JetCopier {
public:
    JetCopier(const jet::Snapshot& old, const Database& db, const ConversionRecalcs& recalcs,
        ConversionProgress* progress)
        : m_old(old)
        , m_db(db)
        , m_recalcs(recalcs)
        , m_progress(progress)
    { }

    QStringList run()
    {
        // The new file's seeded rows give way to the old file's own.
        m_db.exec(QStringLiteral("DELETE FROM USysLogCmp"));
        m_db.exec(QStringLiteral("DELETE FROM Mth"));
        noteWhatIsLeftOut();
        copyProgress(0);
        int step = 0;
        for (const schema::Table& t : schema::tables()) {
            copyProgress(++step);
            status(ConversionText::copying(QLatin1String(t.name)));
            try {
                copyTable(t);
            } catch (const StoreError& e) {
                // What the checks of each value let through and the schema still refuses.
                if ((e.code() & 0xff) != SQLITE_CONSTRAINT)
                    throw;
                throw refusal(QStringLiteral("a row of the table %1 holds what a Drivetally "
                                             "database cannot take (%2)")
                                  .arg(QLatin1String(t.name), e.engineText()));
            }
        }
        keepCountersAboveKeys();
        recompute();
        status(QString());
        return m_notes;
    }

private:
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

    StoreError refusal(const QString& why) const
    {
        return StoreError(StoreError::Kind::Engine, QStringLiteral("Converting"), why);
    }

    void noteWhatIsLeftOut()
    {
        const QStringList ours = schemaTableNames();
        for (const jet::Table& t : m_old.tables()) {
            const auto own = std::find_if(ours.begin(), ours.end(),
                [&](const QString& n) { return n.compare(t.name, Qt::CaseInsensitive) == 0; });
            if (own == ours.end()) {
                m_notes.append(QStringLiteral("The table %1 is not one of Drivetally's and was not "
                                              "copied; the kept old file still holds it.")
                                   .arg(t.name));
                continue;
            }
            const schema::Table& table = schema::table(*own);
            for (const jet::Column& c : t.columns) {
                const bool known = std::any_of(
                    table.fields.begin(), table.fields.end(), [&](const schema::Field& f) {
                        return c.name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0;
                    });
                if (!known)
                    m_notes.append(QStringLiteral("The column %1 of the table %2 is not one of "
                                                  "Drivetally's and was not copied; the kept old "
                                                  "file still holds it.")
                                       .arg(c.name, t.name));
            }
        }
    }

    void copyTable(const schema::Table& to)
    {
        const QString name = QLatin1String(to.name);
        const jet::Table& from = *m_old.table(name);
        QStringList columns;
        QStringList fields;
        QStringList placeholders;
        int keyField = -1;
        for (const schema::Index& i : to.indexes) {
            for (size_t f = 0; i.primary && f < to.fields.size(); ++f) {
                if (qstrcmp(to.fields[f].name, i.field) == 0)
                    keyField = int(f);
            }
        }
        for (const schema::Field& f : to.fields) {
            columns.append(quotedJetName(from.column(QLatin1String(f.name))->name));
            fields.append(quotedJetName(QLatin1String(f.name)));
            placeholders.append(QStringLiteral("?"));
        }
        Statement rows(m_old.handle(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                .arg(columns.join(QStringLiteral(", ")), quotedJetName(from.name))
                .toUtf8(),
            QStringLiteral("Reading %1").arg(from.name));
        Statement add(m_db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quotedJetName(name), fields.join(QStringLiteral(", ")),
                    placeholders.join(QStringLiteral(", ")))
                .toUtf8(),
            QStringLiteral("Writing %1").arg(name));
        qint64 number = 0;
        while (rows.next()) {
            ++number;
            const auto which = [&] {
                if (keyField < 0 || rows.isNull(keyField))
                    return QStringLiteral("the row %1 of the table %2").arg(number).arg(name);
                return QStringLiteral("the row of the table %1 with the key %2")
                    .arg(name, rows.textAt(keyField));
            };
            // A row without its key would be given one by the engine: no row is made up.
            if (keyField >= 0 && rows.isNull(keyField))
                throw refusal(QStringLiteral("%1 has no key (%2 is empty)")
                                  .arg(which(), QLatin1String(to.fields[size_t(keyField)].name)));
            for (size_t f = 0; f < to.fields.size(); ++f) {
                if (const std::optional<QString> wrong
                    = bindJetValue(add, int(f) + 1, rows, int(f), to.fields[f]))
                    throw refusal(QStringLiteral("the field %1 of %2 holds %3")
                                      .arg(QLatin1String(to.fields[f].name), which(), *wrong));
            }
            try {
                add.run();
            } catch (const StoreError& e) {
                if (e.code() == SQLITE_CONSTRAINT_PRIMARYKEY)
                    throw refusal(QStringLiteral("the table %1 holds two rows with the key %2")
                                      .arg(name, rows.textAt(keyField)));
                throw;
            }
        }
    }

    // A counter below the keys of its table would hand out a key that is taken.
    void keepCountersAboveKeys()
    {
        static const char* const counters[][3] = {{"OptLastUse", "USysLogUse", "UseKey"},
            {"OptLastAut", "Aut", "AutKey"}, {"OptLastAutCat", "AutCat", "CatKey"},
            {"OptLastLog", "Log", "LogKey"}, {"OptLastLogCat", "LogCat", "CatKey"}};
        for (const auto& [counter, table, key] : counters) {
            // The names are our own schema's, never the file's.
            const QVariant highest
                = m_db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(key, table));
            const QVariant current
                = m_db.scalar(QStringLiteral("SELECT %1 FROM Opt WHERE OptKey = ?").arg(counter),
                    {schema::kVersionKey});
            if (highest.isNull()
                || (!current.isNull() && current.toLongLong() >= highest.toLongLong()))
                continue;
            m_db.exec(QStringLiteral("UPDATE Opt SET %1 = ? WHERE OptKey = ?").arg(counter),
                {highest, schema::kVersionKey});
            m_notes.append(QStringLiteral("The key counter %1 (%2) was below the highest key of "
                                          "the table %3 and now holds %4.")
                               .arg(QLatin1String(counter),
                                   current.isNull() ? QStringLiteral("empty") : current.toString(),
                                   QLatin1String(table), highest.toString()));
        }
    }

    // Two columns of some rows, with each row's key and automobile, to tell what a
    // recomputation changed: the values exactly as the engine holds them.
    struct RowValues {
        qint64 key;
        qint64 automobile;
        QByteArray values;
    };
    std::vector<RowValues> valuesOf(const char* sql) const
    {
        std::vector<RowValues> rows;
        Statement q(m_db, sql, QStringLiteral("Reading the copied values"));
        while (q.next()) {
            QByteArray values;
            for (int c = 2; c < 4; ++c) {
                sqlite3_value* v = q.valueAt(c);
                const int type = sqlite3_value_type(v);
                values += char(type);
                if (type == SQLITE_FLOAT) {
                    const double d = sqlite3_value_double(v);
                    values += QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
                } else if (type != SQLITE_NULL) {
                    values += q.bytesAt(c).toByteArray();
                }
                values += '|';
            }
            rows.push_back({q.int64At(0), q.int64At(1), values});
        }
        return rows;
    }
    static QHash<qint64, int> changedByAutomobile(
        const std::vector<RowValues>& before, const std::vector<RowValues>& after)
    {
        QHash<qint64, int> changed;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            if (before[i].values != after[i].values)
                ++changed[before[i].automobile];
        }
        return changed;
    }

    void recompute()
    {
        static const char* const fillUps = "SELECT LogKey, LogAut, LogMileAccr, LogMPG FROM Log "
                                           "WHERE LogType = 'Gas' ORDER BY LogKey";
        static const char* const tasks = "SELECT CatKey, CatAut, CatLstDate, CatLstMile FROM "
                                         "AutCat ORDER BY CatKey";
        std::vector<std::pair<qint64, QString>> automobiles;
        {
            Statement q(m_db, "SELECT AutKey, AutNam FROM Aut ORDER BY AutKey",
                QStringLiteral("Reading the automobiles"));
            while (q.next())
                automobiles.emplace_back(q.int64At(0), q.textAt(1));
        }
        const int notesBefore = int(m_notes.size());
        const auto run = [&](const std::function<void(const Database&, qint32)>& recalc,
                             const char* sql, const QString& text, const auto& note) {
            if (!recalc)
                return;
            status(text);
            const std::vector<RowValues> before = valuesOf(sql);
            for (const auto& automobile : automobiles)
                recalc(m_db, qint32(automobile.first));
            const QHash<qint64, int> changed = changedByAutomobile(before, valuesOf(sql));
            for (const auto& [key, name] : automobiles) {
                if (const int n = changed.value(key))
                    m_notes.append(note(n, namedAutomobile(name, key)));
            }
        };
        run(m_recalcs.fuelEconomy, fillUps, ConversionText::checkingFuelEconomy(),
            [](int n, const QString& automobile) {
                return n == 1
                    ? QStringLiteral("The distance and fuel economy of 1 fill-up of %1 disagreed "
                                     "with its odometer readings and were recomputed.")
                          .arg(automobile)
                    : QStringLiteral("The distances and fuel economies of %1 fill-ups of %2 "
                                     "disagreed with their odometer readings and were recomputed.")
                          .arg(n)
                          .arg(automobile);
            });
        run(m_recalcs.taskLastOccurrence, tasks, ConversionText::checkingTasks(),
            [](int n, const QString& automobile) {
                return n == 1
                    ? QStringLiteral("The last occurrence of 1 task of %1 disagreed with its "
                                     "maintenance and was recomputed.")
                          .arg(automobile)
                    : QStringLiteral("The last occurrences of %1 tasks of %2 disagreed with their "
                                     "maintenance and were recomputed.")
                          .arg(n)
                          .arg(automobile);
            });
        if (int(m_notes.size()) == notesBefore)
            m_notes.append(QStringLiteral("The fuel economy and the tasks' last occurrences agree "
                                          "with the transactions: nothing was recomputed."));
    }

    const jet::Snapshot& m_old;
    const Database& m_db;
    const ConversionRecalcs& m_recalcs;
    ConversionProgress* m_progress;
    QStringList m_notes;
};

StoreError notConvertibleJetFile(const QString& path, const OldEngineFile& kind)
{
    return StoreError(StoreError::Kind::NotADatabase, QStringLiteral("Converting %1").arg(path),
        QStringLiteral("the file is %1").arg(kind.description()));
}

} // namespace

QString OldEngineFile::description() const
{
    const QString engineText = engine == jet::Engine::Later
        ? QStringLiteral("a database of the later engine of Access (ACE)")
        : QStringLiteral("a database of the old engine (%1)").arg(jet::engineName(engine));
    if (holds == Holds::Other)
        return engineText + QStringLiteral(" that is not a Drivetally database (%1)").arg(reason);
    if (holds == Holds::Unreadable)
        return engineText + QStringLiteral(" that cannot be read (%1)").arg(reason);
    return engineText
        + QStringLiteral(" with schema %1").arg(formatPattern(version, QStringLiteral("0.0")));
}

QString OldEngineFile::refusal() const
{
    if (!convertible())
        return QStringLiteral("the file is ") + description();
    return QStringLiteral("the file is %1, which is converted before Drivetally works in it "
                          "(File > Open converts it, and so does drivetally-cli convert)")
        .arg(description());
}

OldEngineFile examineOldEngineSnapshot(const jet::Snapshot& s)
{
    OldEngineFile kind;
    kind.engine = s.engine();
    if (!s.table(QStringLiteral("Opt"))) {
        kind.reason = QStringLiteral("it has no table Opt");
        return kind;
    }
    const std::optional<double> version = recordedVersion(s, kind.reason);
    if (!version)
        return kind;
    kind.version = *version;
    if (*version == schema::kDatabaseVersion) {
        if (const std::optional<QString> missing = firstMissingTable(s, schemaTableNames()))
            kind.reason = QStringLiteral("it lacks the table %1").arg(*missing);
        else if (const std::optional<QString> problem = schema20Problem(s))
            kind.reason = *problem;
        else
            kind.holds = Holds::Schema20;
    } else if (*version < schema::kDatabaseVersion) {
        if (const std::optional<QString> missing = firstMissingTable(s, version1xTableNames()))
            kind.reason = QStringLiteral("it lacks the table %1 of version 1.x").arg(*missing);
        else if (const std::optional<QString> problem = version1xProblem(s))
            kind.reason = *problem;
        else
            kind.holds = Holds::Version1x;
    } else {
        kind.reason = QStringLiteral("its version record names version %1")
                          .arg(formatPattern(*version, QStringLiteral("0.0")));
    }
    return kind;
}

std::optional<OldEngineFile> examineOldEngineFile(const QString& path, bool everyRow)
{
    const std::optional<jet::Engine> engine = jet::engineOf(path);
    if (!engine)
        return std::nullopt;
    if (*engine == jet::Engine::Later) {
        OldEngineFile kind;
        kind.engine = *engine;
        kind.holds = Holds::Unreadable;
        kind.reason = QStringLiteral("Drivetally reads the files of Jet 3 and Jet 4 only; Access "
                                     "saves it in the format of Access 2000 for that");
        return kind;
    }
    try {
        OldEngineFile kind
            = examineOldEngineSnapshot(jet::Snapshot::read(path, {QStringLiteral("Opt")}));
        if (everyRow && kind.convertible())
            jet::Snapshot::read(
                path, kind.holds == Holds::Schema20 ? schemaTableNames() : version1xTableNames());
        return kind;
    } catch (const StoreError& e) {
        OldEngineFile kind;
        kind.engine = *engine;
        kind.holds = Holds::Unreadable;
        kind.reason = e.reason();
        return kind;
    }
}

ConversionResult convertJetSnapshot(const jet::Snapshot& contents, const QString& path,
    const QString& keptPath, const QDateTime& now, const ConversionRecalcs& recalcs,
    ConversionProgress* progress)
{
    const OldEngineFile kind = examineOldEngineSnapshot(contents);
    if (kind.holds != Holds::Schema20)
        throw notConvertibleJetFile(path, kind);
    return convertInPlace(
        path, keptPath, now,
        [&](const Database& db, ConversionResult& result) {
            JetCopier copier(contents, db, recalcs, progress);
            result.notes = copier.run();
        },
        progress);
}

ConversionResult convertJetFile(const QString& path, const QString& keptPath, const QDateTime& now,
    const ConversionRecalcs& recalcs, ConversionProgress* progress)
{
    const jet::Snapshot contents = jet::Snapshot::read(path, schemaTableNames());
    return convertJetSnapshot(contents, path, keptPath, now, recalcs, progress);
}

ConversionResult convertOlderDatabaseFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const ConversionRecalcs& recalcs, ConversionProgress* progress)
{
    if (const std::optional<OldEngineFile> kind = examineOldEngineFile(path)) {
        if (kind->holds == Holds::Schema20)
            return convertJetFile(path, keptPath, now, recalcs, progress);
        if (!kind->convertible())
            throw notConvertibleJetFile(path, *kind);
    }
    return convertVersion1xFile(path, keptPath, now, recalcs.fuelEconomy, progress);
}
