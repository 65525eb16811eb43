#pragma once

#include "transactions/ExpenseEntry.h"

#include <QList>
#include <QSet>

// The maintenance screen's fields, as typed, and the keys of the tasks in its Selected list,
// in list order.
struct MaintenanceForm : ExpenseFields {
    QList<qint32> taskKeys;
};

Validation validateMaintenance(const MaintenanceForm& form, bool metric, const QDate& today);

struct MaintenanceSaved {
    qint32 autKey = 0;
    qint32 previousAutKey = 0; // the automobile the transaction belonged to before; 0 when new
};

// Saves a maintenance transaction in one transaction: its row, the automobile's odometer
// when `updateOdometer` (decided beforehand, adding only), its task links (all replaced,
// with new keys), and the last occurrence of the automobile's tasks, and of the tasks of the
// automobile it was moved away from. Call with a form that passed validateMaintenance.
MaintenanceSaved saveMaintenance(const Database& db, bool adding, qint32 logKey, qint32 useKey,
    const MaintenanceForm& form, const QDate& today, bool updateOdometer);

struct TaskItem {
    qint32 key = 0;
    QString description;

    bool operator==(const TaskItem&) const = default;
};
struct TaskLists {
    QList<TaskItem> available;
    QList<TaskItem> selected;
};

// The automobile's tasks, in key order, split by the transaction's links: linked ones are
// selected. Links to tasks of other automobiles are ignored.
TaskLists maintenanceTaskLists(const Database& db, qint32 autKey, qint32 logKey);
// The automobile's tasks split by the given keys (a refresh that keeps the user's choice).
TaskLists splitTasks(const Database& db, qint32 autKey, const QSet<qint32>& selectedKeys);
