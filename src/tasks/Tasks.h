#pragma once

#include "common/Validation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;
class Prompts;

// One recurring upkeep task of an automobile, as stored. Intervals and the last mileage are
// null when not set.
struct TaskRow {
    qint32 key = 0;
    qint32 use = 0;
    qint32 autKey = 0;
    QString description;
    QString type; // "A", "M", "O", "R", "S" (older files may hold something else)
    QString check; // "Yes" or "No "
    QVariant months;
    QVariant miles;
    QDate lastDate;
    QVariant lastMile;
};

// The name of the automobile the tasks belong to; empty when there is no such automobile.
QString taskAutomobileName(const Database& db, qint32 autKey);

// The automobile's tasks, by description.
QList<TaskRow> tasksOfAutomobile(const Database& db, qint32 autKey);
std::optional<TaskRow> readTask(const Database& db, qint32 taskKey);

// The type letters and the names the type list shows, in the list's (alphabetical) order.
struct TaskType {
    QString letter;
    QString name;
};
const QList<TaskType>& taskTypes();
// The name of a letter; empty when the letter is none of the five.
QString taskTypeName(const QString& letter);

// The values stored in CatChk.
inline QString checkYes()
{
    return QStringLiteral("Yes");
}
inline QString checkNo()
{
    return QStringLiteral("No ");
}

// The task editor's fields, as typed.
struct TaskForm {
    QString description;
    QString typeLetter; // empty when no type is chosen
    bool check = true;
    QString months;
    QString miles;
};

// The editor's checks, in order; the first failure names the field to focus.
Validation validateTask(const TaskForm& form, bool metric);

// Takes the key of a task about to be added, in a small transaction of its own: the key is
// used up even when the add is cancelled.
qint32 reserveTaskKey(const Database& db);

// Writes the task (a new row under `taskKey` when adding, else the existing row) with its
// usage stamp, and clears every interval stored as 0 in the whole table, in one transaction.
// Call with a form that passed validateTask.
enum class TaskSaveMode { Add, Modify };
void saveTask(const Database& db, TaskSaveMode mode, qint32 taskKey, qint32 autKey, qint32 useKey,
    const TaskForm& form);

QString taskInUseMessage(const QString& description);
QString deleteTaskQuestion(const QString& description);

// Deletes a task after asking; a task that a maintenance transaction records is refused with
// a notice instead. True when the task was deleted.
bool DeleteTask(const Database& db, Prompts& prompts, qint32 taskKey, const QString& description);
