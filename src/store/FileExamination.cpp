#include "store/FileExamination.h"

#include "common/Format.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

using Verdict = FileCheck::Verdict;

bool sameName(const QString& a, const char* b)
{
    // Names of tables, indexes and columns compare as the engine compares them.
    return QString::compare(a, QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Returns a pointer into schema::tables(). checkObjects compares these pointers by address, so
// that list must stay the same object from call to call.
const schema::Table* ourTable(const QString& name)
{
    for (const schema::Table& t : schema::tables()) {
        if (sameName(name, t.name))
            return &t;
    }
    return nullptr;
}

bool isOurIndex(const QString& name, const QString& table)
{
    // Both the table and the name have to match: an index with one of the program's names on a
    // different table still counts as foreign.
    const schema::Table* t = ourTable(table);
    if (!t)
        return false;
    for (const schema::Index& i : t->indexes) {
        // The primary key is the table's own key, which has no index of its own.
        if (!i.primary && sameName(name, i.name))
            return true;
    }
    return false;
}

// For an index or trigger, `table` is the table it belongs to; for a table it is its own name.
struct SchemaObject {
    QString type;
    QString name;
    QString table;
};

// Every object of the schema but the engine's own ("sqlite_..."), which no statement can make.
std::vector<SchemaObject> schemaObjects(const Database& db)
{
    std::vector<SchemaObject> objects;
    // An underscore is a wildcard in LIKE, hence the escape: without it a table called
    // "sqliteXlog" would be skipped as the engine's own. The order by rowid keeps the findings,
    // and so the verdict, in the same order from one look to the next.
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rowid"));
    while (q.next())
        objects.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    q.finish();
    return objects;
}

// Triggers, views, tables and indexes of the file's own, and the program's tables it lacks.
// Returns the program's tables that are there.
std::vector<const schema::Table*> checkObjects(const Database& db, FileCheck& findings)
{
    const std::vector<SchemaObject> objects = schemaObjects(db);
    std::vector<const schema::Table*> present;
    for (const SchemaObject& o : objects) {
        if (o.type == QLatin1String("trigger")) {
            findings.add(Verdict::NotOurSchema,
                QStringLiteral("it holds the trigger %1, which Drivetally never makes")
                    .arg(o.name));
        } else if (o.type == QLatin1String("view")) {
            findings.add(Verdict::NotOurSchema,
                QStringLiteral("it holds the view %1, which Drivetally never makes").arg(o.name));
        } else if (o.type == QLatin1String("table")) {
            if (const schema::Table* t = ourTable(o.name))
                present.push_back(t);
            else
                findings.add(Verdict::NotOurSchema,
                    QStringLiteral("it holds the table %1, which is not one of Drivetally's")
                        .arg(o.name));
        } else if (o.type == QLatin1String("index") && !isOurIndex(o.name, o.table)) {
            findings.add(Verdict::NotOurSchema,
                QStringLiteral("it holds the index %1 on %2, which is not one of Drivetally's")
                    .arg(o.name, o.table));
        }
    }
    // The other direction, from the program's list to the file. Only tables are searched for; an
    // absent index of the program's own is not a problem, since files made before the indexes lack
    // them.
    for (const schema::Table& t : schema::tables()) {
        if (std::find(present.begin(), present.end(), &t) == present.end())
            findings.add(Verdict::MissingTables,
                QStringLiteral("the table %1 is missing").arg(QLatin1String(t.name)));
    }
    return present;
}

// The columns of one of the program's tables: its names in its order, each with its type.
// Returns whether they are the program's.
bool checkColumns(QSqlQuery& columnsOf, const schema::Table& t, FileCheck& findings)
{
    const QString table = QLatin1String(t.name);
    Database::run(columnsOf, {table}, QStringLiteral("Reading the columns of %1").arg(table));
    std::vector<std::pair<QString, QString>> columns;
    while (columnsOf.next())
        columns.emplace_back(columnsOf.value(0).toString(), columnsOf.value(1).toString());
    columnsOf.finish();

    for (size_t i = 0; i < std::max(columns.size(), t.fields.size()); ++i) {
        QString problem;
        if (i >= columns.size()) {
            problem = QStringLiteral("the table %1 lacks the column %2")
                          .arg(table, QLatin1String(t.fields[i].name));
        } else if (i >= t.fields.size()) {
            problem = QStringLiteral("the table %1 has a column %2 of its own")
                          .arg(table, columns[i].first);
        } else if (!sameName(columns[i].first, t.fields[i].name)) {
            problem = QStringLiteral("the table %1 has the column %2 where Drivetally keeps %3")
                          .arg(table, columns[i].first, QLatin1String(t.fields[i].name));
        } else if (QString::compare(columns[i].second, schema::declaredType(t.fields[i].type),
                       Qt::CaseInsensitive)
            != 0) {
            problem = QStringLiteral("the column %1 of the table %2 holds another type of value "
                                     "than Drivetally's")
                          .arg(QLatin1String(t.fields[i].name), table);
        }
        if (!problem.isEmpty()) {
            findings.add(Verdict::OtherColumns, problem);
            return false;
        }
    }
    return true;
}

void checkVersionRecord(const Database& db, FileCheck& findings)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT OptDBVers FROM Opt WHERE OptKey = ?"), {schema::kVersionKey});
    if (!q.next()) {
        findings.add(Verdict::NoVersionRecord, QStringLiteral("the version record is missing"));
        return;
    }
    const QVariant version = q.value(0);
    // Only one row was fetched, so the statement is ended here and does not go on holding its
    // read.
    q.finish();
    // Stored before the comparison, so the caller has the number whether it matches or not. A null
    // converts to 0 and is reported as version 0.0.
    findings.version = version.toDouble();
    if (version.isNull() || version.toDouble() != schema::kDatabaseVersion)
        findings.add(Verdict::OtherVersion,
            QStringLiteral("the database is of version %1")
                .arg(formatPattern(version.toDouble(), QStringLiteral("0.0"))));
}

// The engine's check of every page: what it reports is its own words, kept as the detail.
// On a connection that may write it also tests every value against its column's condition;
// one that may not reads the schema without the conditions. Returns whether it found nothing.
bool checkPages(const Database& db, FileCheck& findings)
{
    QStringList found;
    QSqlQuery q = db.query(QStringLiteral("PRAGMA quick_check"));
    while (q.next())
        found.append(q.value(0).toString());
    q.finish();
    if (found == QStringList({QStringLiteral("ok")}))
        return true;
    findings.add(Verdict::Damaged, QStringLiteral("the file is damaged"));
    findings.addDetail(found.join(QLatin1Char('\n')));
    return false;
}

// Every value of one of the program's tables against its field's condition (see
// schema::checkExpression), one line for each column with values that do not fit. One reading
// of the table counts the misfits of all its columns.
QStringList misfitValues(const Database& db, const schema::Table* t)
{
    QStringList counts;
    std::vector<const char*> columns;
    for (const schema::Field& f : t->fields) {
        const QString condition = schema::checkExpression(f);
        if (condition.isEmpty())
            continue;
        counts.append(QStringLiteral("sum(NOT (%1))").arg(condition));
        columns.push_back(f.name);
    }
    QStringList misfits;
    if (counts.isEmpty())
        return misfits;
    // Names and conditions are our own schema's, never the file's.
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM \"%2\"")
                               .arg(counts.join(QStringLiteral(", ")), QLatin1String(t->name)));
    if (q.next()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const qint64 rows = q.value(int(i)).toLongLong();
            if (rows > 0)
                misfits.append(QStringLiteral("%1 of %2.%3 %4 not fit the field")
                                   .arg(rows == 1 ? QStringLiteral("a value")
                                                  : QStringLiteral("%1 values").arg(rows),
                                       QLatin1String(t->name), QLatin1String(columns[i]),
                                       rows == 1 ? QStringLiteral("does") : QStringLiteral("do")));
        }
    }
    q.finish();
    return misfits;
}

// A value that does not fit its field was written past the engine's checks: the file is
// damaged.
void checkValues(
    const Database& db, const std::vector<const schema::Table*>& tables, FileCheck& findings)
{
    QStringList misfits;
    for (const schema::Table* t : tables)
        misfits += misfitValues(db, t);
    if (misfits.isEmpty())
        return;
    findings.add(Verdict::Damaged, QStringLiteral("the file is damaged"));
    findings.addDetail(misfits.join(QLatin1Char('\n')));
}

// The program's tables in the file that have the program's columns.
std::vector<const schema::Table*> tablesWithOurColumns(const Database& db, FileCheck& findings)
{
    const std::vector<const schema::Table*> present = checkObjects(db, findings);
    QSqlQuery columnsOf = db.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    std::vector<const schema::Table*> ours;
    for (const schema::Table* t : present) {
        if (checkColumns(columnsOf, *t, findings))
            ours.push_back(t);
    }
    return ours;
}

FileCheck examine(const Database& db, bool pages)
{
    FileCheck findings;
    try {
        // A newer program's file may rightly hold what this one does not know: nothing more is
        // said of it.
        if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() > Database::kSchemaVersion) {
            findings.add(Verdict::NewerVersion,
                QStringLiteral("it was made by a newer version of Drivetally"));
            return findings;
        }
        const std::vector<const schema::Table*> ourColumns = tablesWithOurColumns(db, findings);
        const bool versionTableIsOurs = std::any_of(ourColumns.begin(), ourColumns.end(),
            [](const schema::Table* t) { return sameName(QStringLiteral("Opt"), t->name); });
        if (versionTableIsOurs)
            checkVersionRecord(db, findings);
        // Where the engine leaves the conditions out, the values are tested against them here.
        if (pages && checkPages(db, findings) && db.readOnly())
            checkValues(db, ourColumns, findings);
    } catch (const StoreError& e) {
        // A page the engine cannot read stops the look at once.
        if (e.kind() == StoreError::Kind::Damaged || e.kind() == StoreError::Kind::NotADatabase) {
            findings.add(Verdict::Damaged, QStringLiteral("the file is damaged"));
            findings.addDetail(e.detail());
        } else {
            return refusedFile(e);
        }
    }
    return findings;
}

} // namespace

FileCheck examineDatabase(const Database& db)
{
    return examine(db, true);
}

// Skips the page check, yet can still give Damaged when reading the schema meets a page that the
// engine cannot read.
FileCheck examineSchema(const Database& db)
{
    return examine(db, false);
}

QStringList valuesThatDoNotFit(const Database& db)
{
    FileCheck passedOver;
    QStringList misfits;
    for (const schema::Table* t : tablesWithOurColumns(db, passedOver)) {
        try {
            misfits += misfitValues(db, t);
        } catch (const StoreError&) {
            // A table the engine cannot read is damage that its own check reports.
        }
    }
    return misfits;
}

FileCheck refusedFile(const StoreError& error)
{
    FileCheck check;
    // Kinds without a verdict of their own, such as Disk and NotADatabase, become CannotOpen. In
    // examine, by contrast, NotADatabase counts as Damaged, because there the connection is
    // already open.
    check.add(error.kind() == StoreError::Kind::ReadOnly ? Verdict::ReadOnly
            : error.kind() == StoreError::Kind::Damaged  ? Verdict::Damaged
                                                         : Verdict::CannotOpen,
        error.reason());
    check.addDetail(error.detail());
    return check;
}

// Meant for a file with a journal beside it: when there is none, copying it fails and the result
// is CannotOpen.
FileCheck examineRolledBackCopy(const QString& path)
{
    const QString doing = QStringLiteral("Checking %1").arg(path);
    // Somewhere of the user's own, never beside the file: nothing is added to its folder.
    QTemporaryDir folder;
    if (!folder.isValid())
        return refusedFile(StoreError(StoreError::Kind::Disk, doing,
            QStringLiteral("no private copy of the file could be made")));
    // The engine looks for the journal under the database's name plus "-journal", so both copies
    // must share the base name.
    const QString copy = folder.filePath(QStringLiteral("copy.mdb"));
    const QString journal = QStringLiteral("-journal");
    // The empty suffix copies the database itself, the second its journal. QFile::copy carries the
    // permissions over, so a read-only original would give a copy that the engine could not roll
    // back; hence owner write access is set on both.
    for (const QString& suffix : {QString(), journal}) {
        if (!QFile::copy(path + suffix, copy + suffix)
            || !QFile::setPermissions(copy + suffix, QFile::ReadOwner | QFile::WriteOwner))
            return refusedFile(StoreError(StoreError::Kind::Disk, doing,
                QStringLiteral("no private copy of the file could be made")));
    }
    try {
        // The engine rolls the copy back as it first reads it.
        const Database db = Database::open(copy);
        // The connection belongs to this inner block and closes before `folder` is destroyed, so
        // the temporary files are no longer in use when they are removed.
        return examineDatabase(db);
    } catch (const StoreError& e) {
        return refusedFile(e);
    }
}
