#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The least plain SQLite work that reads and writes the same rows as each benchmarked
// operation of the program: prepared statements, one transaction, the same journal and sync
// settings. What the program's figures are measured against.
namespace floors {

// Open with the checks opening makes (the stamps, the schema's objects, every table's
// columns, the version record, the engine's check of every page), look for rows without their
// automobile in one transaction, read the maintenance date and start a usage period.
void openChecked(const QString& path);
// A connection for one action that writes, after the reads of those checks.
void checkBeforeWork(const QString& path);
// The same, then read the filter's automobiles and the list's first screen of rows.
void openAndList(const QString& path, int screenRows);
// The list's first screen for one automobile, then for all active ones (each its own opening).
void filterOneAndBack(const QString& path, qint32 autKey, int screenRows);
// Take a key, read the odometer, write the fill-up and the odometer, read the automobile's
// fuel chain and write the one row that changes, read the economies up to the date.
void saveFillUp(const QString& path, qint32 autKey, const QDate& date, qint32 odometer);
// Take a key, read the odometer, write the transaction and the odometer, replace its links
// with three, read the automobile's links and write the three tasks' last occurrence.
void saveMaintenance(const QString& path, qint32 autKey, const qint32 (&tasks)[3],
    const QDate& date, qint32 odometer);
// Delete the automobile and every row that hangs on it.
void deleteAutomobile(const QString& path, qint32 autKey);
// Read an automobile's purchase row and fill-ups in their order, in one transaction (a chain
// already right has nothing to write).
void recomputeChain(const QString& path, qint32 autKey);

// The same rows as the version-1.x conversion writes, copied by the engine itself from the old
// file attached as "old": INSERT ... SELECT for every table, every task slot and every link
// column, in one transaction with the new schema's statements first.
QStringList version1xConversionStatements();

} // namespace floors
