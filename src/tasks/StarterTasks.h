#pragma once

#include <QSqlQuery>
#include <QtGlobal>
#include <span>

class Database;

// One task of the starter set offered for a new automobile. An interval of 0 means the task
// is never due on that count.
struct StarterTask {
    const char* description;
    char type; // 'A' Appearance, 'M' Maintenance, 'O' Other, 'R' Repair, 'S' Safety
    int months;
    int miles;
};

// The 88 starter tasks, in the order they are created (and so in the order of their keys).
std::span<const StarterTask> starterTasks();

// Inserts one task for the automobile through the prepared insert of CrtAutTsk: included in
// the due checks, with an interval of 0 stored as no value.
void CrtAutTskU(
    QSqlQuery& insert, qint32 catKey, qint32 useKey, qint32 autKey, const StarterTask& task);

// Creates the starter set for the automobile, with consecutive keys in table order taken in
// one write of the counter. Runs inside the caller's transaction.
void CrtAutTsk(const Database& db, qint32 autKey, qint32 useKey);
