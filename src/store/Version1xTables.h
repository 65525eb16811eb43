#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The tables of a database file of version 1.x, as far as the conversion reads them. Version
// 1.x kept each automobile's 96 upkeep tasks as fixed columns of six category tables and the
// tasks a maintenance transaction performed as yes/no columns of six link tables; version 2.0
// keeps both as rows.
namespace version1x {

enum class Kind {
    Integer, // keys, odometer readings, months, distances
    Double, // money, volumes, prices, octane, economy
    Text,
    Date, // ISO text, "YYYY-MM-DD"
    YesNo, // -1 true, 0 false
};

struct Column {
    QString name;
    Kind kind;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    // The column the table is looked up by (category and link tables), empty for the others.
    QString keyColumn;

    QStringList columnNames() const;
};

// One category of tasks: its table, the prefix of its columns, its link table and the task
// type its tasks get.
struct Category {
    const char* table; // "AutApp"
    const char* prefix; // "App"
    const char* linkTable; // "MntApp"
    const char* type; // "A"
    int firstSlot; // the slot of its first task, 1 to 96
    int slotCount;
};

// One of the 96 task slots, numbered across the six categories in this order.
struct Slot {
    int number; // 1 to 96
    const Category* category;
    const char* stem; // the column stem: "TireRotate", or "01" to "03" for the user tasks
    const char* name; // the task's description; for a user task its name when none was given
    bool userTask() const;
    // "Mt1" + "OD" + "TireRotate": one of the four task columns of the category table.
    QString taskColumn(const char* what) const;
    // "Mt1D01": the description column of a user task.
    QString descriptionColumn() const;
    // "Mt1TireRotate": the yes/no column of the link table.
    QString linkColumn() const;
};

constexpr int kSlotCount = 96;

const std::vector<Category>& categories();
const std::vector<Slot>& taskSlots();
// The slots of one category, in slot order.
std::vector<const Slot*> slotsOf(const Category& category);

// Every table the conversion reads, with the columns it reads: Aut, the six category tables,
// AutRec, Gas, Mnt, the six link tables, Ins, Opt.
const std::vector<Table>& tables();
const Table& table(const QString& name);

// The task key of slot `slot` of automobile `autKey`: each automobile owns 96 keys in turn.
inline qint64 taskKey(qint64 autKey, int slot)
{
    return qint64(kSlotCount) * (autKey - 1) + slot;
}

} // namespace version1x
