#include "store/CrtDB.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QStringList>

namespace CrtDB {

namespace {

void createTables(const Database& db, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        for (const QString& sql : schema::createStatements(schema::table(QLatin1String(name))))
            db.exec(sql);
    }
}

void stampFile(const Database& db)
{
    db.exec(QStringLiteral("PRAGMA application_id = %1").arg(Database::kApplicationId));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(Database::kSchemaVersion));
}

} // namespace

void CreateUsageTables(const Database& db, const QDateTime& now)
{
    createTables(db, {"USysLogUse", "USysLogCmp"});
    // The first maintenance reminder counts from the day the database was made.
    db.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (?, 0)"),
        {toDbDateTime(now)});
}

void CreateAutomobileTables(const Database& db)
{
    createTables(db, {"Aut", "AutCat", "AutRec", "AutIns"});
}

void CreateLogTables(const Database& db)
{
    createTables(db, {"Log", "LogCat"});
}

void CreateMonthTable(const Database& db)
{
    createTables(db, {"Mth"});
    static const char* const names[] = {"January", "February", "March", "April", "May", "June",
        "July", "August", "September", "October", "November", "December"};
    QSqlQuery insert
        = db.prepare(QStringLiteral("INSERT INTO Mth (MthKey, MthDesc) VALUES (?, ?)"));
    for (int month = 1; month <= 12; ++month)
        Database::run(insert, {month, QLatin1String(names[month - 1])},
            QStringLiteral("Writing the month names"));
}

void CreateOptTable(const Database& db)
{
    createTables(db, {"Opt"});
}

void CreateRptChkTable(const Database& db)
{
    createTables(db, {"RptChk"});
}

void CreateRptLn1Table(const Database& db)
{
    createTables(db, {"RptLn1"});
}

void CreateRptLn2Table(const Database& db)
{
    createTables(db, {"RptLn2"});
}

void CreateRptMntTable(const Database& db)
{
    createTables(db, {"RptMnt"});
}

void AddVersionRecord(const Database& db)
{
    db.exec(
        QStringLiteral("INSERT INTO Opt (OptKey, OptDBVers, OptLastUse, OptLastAut, "
                       "OptLastAutCat, OptLastLog, OptLastLogCat) VALUES (?, ?, 0, 0, 0, 0, 0)"),
        {schema::kVersionKey, schema::kDatabaseVersion});
}

void createNewDatabaseSchema(const Database& db, const QDateTime& now)
{
    stampFile(db);
    CreateUsageTables(db, now);
    CreateAutomobileTables(db);
    CreateLogTables(db);
    CreateMonthTable(db);
    CreateOptTable(db);
    CreateRptChkTable(db);
    CreateRptLn1Table(db);
    CreateRptLn2Table(db);
    CreateRptMntTable(db);
    AddVersionRecord(db);
}

void createConvertedDatabaseSchema(
    const Database& db, const QDateTime& now, const std::function<void()>& tableMade)
{
    stampFile(db);
    const std::function<void()> steps[] = {[&] { CreateUsageTables(db, now); },
        [&] { CreateAutomobileTables(db); }, [&] { CreateLogTables(db); },
        [&] { CreateMonthTable(db); }, [&] { CreateOptTable(db); }, [&] { CreateRptChkTable(db); },
        [&] { CreateRptMntTable(db); }, [&] { CreateRptLn1Table(db); },
        [&] { CreateRptLn2Table(db); }};
    for (const auto& step : steps) {
        step();
        if (tableMade)
            tableMade();
    }
}

} // namespace CrtDB
