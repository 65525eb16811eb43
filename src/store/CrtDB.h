#pragma once

#include <QDateTime>
#include <functional>

class Database;

// The procedures that build the schema of a new or converted database, each creating its
// tables (and seeded rows) on the open connection. The caller runs them inside one
// transaction so that a failure leaves nothing half-built.
namespace CrtDB {

void CreateUsageTables(const Database& db, const QDateTime& now);
void CreateAutomobileTables(const Database& db);
void CreateLogTables(const Database& db);
void CreateMonthTable(const Database& db);
void CreateOptTable(const Database& db);
void CreateRptChkTable(const Database& db);
void CreateRptLn1Table(const Database& db);
void CreateRptLn2Table(const Database& db);
void CreateRptMntTable(const Database& db);
void AddVersionRecord(const Database& db);

// A new database: every table in order, then the version record; and the file's own
// stamps (application id, schema version).
void createNewDatabaseSchema(const Database& db, const QDateTime& now);
// A converted database: the same tables, the report work tables in their own order, and no
// version record (the conversion writes it). `tableMade` is told after each procedure.
void createConvertedDatabaseSchema(
    const Database& db, const QDateTime& now, const std::function<void()>& tableMade = {});

} // namespace CrtDB
