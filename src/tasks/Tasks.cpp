#include "tasks/Tasks.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/NumberParse.h"
#include "common/Prompts.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <limits>

namespace {

const QString kTaskColumns = QStringLiteral("CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, "
                                            "CatOccMths, CatOccMile, CatLstDate, CatLstMile");

TaskRow taskFrom(const QSqlQuery& q)
{
    TaskRow row;
    row.key = q.value(0).toInt();
    row.use = q.value(1).toInt();
    row.autKey = q.value(2).toInt();
    row.description = q.value(3).toString();
    row.type = q.value(4).toString();
    row.check = q.value(5).toString();
    row.months = q.value(6);
    row.miles = q.value(7);
    row.lastDate = q.value(8).isNull() ? QDate() : fromDbDate(q.value(8).toString());
    row.lastMile = q.value(9);
    return row;
}

// No interval is stored as no value, never as 0.
QVariant intervalValue(const QString& text)
{
    const auto number = parseNumber(text, QLocale(), NumberReading::Grouped);
    if (!number)
        return {};
    const auto whole = static_cast<qint32>(roundHalfEven(*number));
    return whole == 0 ? QVariant() : QVariant(whole);
}

} // namespace

QString taskAutomobileName(const Database& db, qint32 autKey)
{
    return db.scalar(QStringLiteral("SELECT AutNam FROM Aut WHERE AutKey = ?"), {autKey})
        .toString();
}

QList<TaskRow> tasksOfAutomobile(const Database& db, qint32 autKey)
{
    QList<TaskRow> rows;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT %1 FROM AutCat WHERE CatAut = ? ORDER BY CatDesc, CatKey")
                       .arg(kTaskColumns),
            {autKey});
    while (q.next())
        rows.append(taskFrom(q));
    return rows;
}

std::optional<TaskRow> readTask(const Database& db, qint32 taskKey)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT %1 FROM AutCat WHERE CatKey = ?").arg(kTaskColumns), {taskKey});
    if (!q.next())
        return std::nullopt;
    return taskFrom(q);
}

const QList<TaskType>& taskTypes()
{
    static const QList<TaskType> types = {
        {QStringLiteral("A"), QStringLiteral("Appearance")},
        {QStringLiteral("M"), QStringLiteral("Maintenance")},
        {QStringLiteral("O"), QStringLiteral("Other")},
        {QStringLiteral("R"), QStringLiteral("Repair")},
        {QStringLiteral("S"), QStringLiteral("Safety")},
    };
    return types;
}

QString taskTypeName(const QString& letter)
{
    for (const TaskType& t : taskTypes()) {
        if (t.letter == letter)
            return t.name;
    }
    return {};
}

Validation validateTask(const TaskForm& form, bool metric)
{
    return FieldChecks()
        .required(form.description, QStringLiteral("Description is a required field"), "CatDesc")
        .maxLength(form.description, 50, QStringLiteral("Description cannot excede 50 characters"),
            "CatDesc")
        .chosen(!taskTypeName(form.typeLetter).isEmpty(),
            QStringLiteral("Type is a required field"), "cboxType")
        .number(form.months, NumberField::Long,
            QStringLiteral("Occurence Months is not a valid number"), "CatOccMths")
        .number(form.miles, NumberField::Long,
            metric ? QStringLiteral("Occurence Kilometers is not a valid number")
                   : QStringLiteral("Occurence Miles is not a valid number"),
            "CatOccMile")
        .result();
}

qint32 reserveTaskKey(const Database& db)
{
    Transaction t(db);
    const qint32 key = takeKey(db, KeyCounter::AutCat);
    t.commit();
    return key;
}

void saveTask(const Database& db, TaskSaveMode mode, qint32 taskKey, qint32 autKey, qint32 useKey,
    const TaskForm& form)
{
    const QVariantList values
        = {useKey, form.description, form.typeLetter, form.check ? checkYes() : checkNo(),
            intervalValue(form.months), intervalValue(form.miles), taskKey};
    Transaction t(db);
    if (mode == TaskSaveMode::Add) {
        db.exec(QStringLiteral(
                    "INSERT INTO AutCat (CatAut, CatUse, CatDesc, CatTyp, CatChk, CatOccMths, "
                    "CatOccMile, CatKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList {autKey} + values);
    } else if (db.exec(QStringLiteral(
                           "UPDATE AutCat SET CatUse = ?, CatDesc = ?, CatTyp = ?, CatChk = ?, "
                           "CatOccMths = ?, CatOccMile = ? WHERE CatKey = ?"),
                   values)
        == 0) {
        throw StoreError(StoreError::Kind::Missing, QStringLiteral("Saving the task"),
            QStringLiteral("the task is no longer in the database"));
    }
    // Older files may still hold 0 for "no interval"; every save tidies the whole table.
    db.exec(QStringLiteral("UPDATE AutCat SET CatOccMths = NULL WHERE CatOccMths = 0"));
    db.exec(QStringLiteral("UPDATE AutCat SET CatOccMile = NULL WHERE CatOccMile = 0"));
    t.commit();
}

QString taskInUseMessage(const QString& description)
{
    return description + QStringLiteral(" tasks is in use by a maintenance transaction")
        + QStringLiteral(" and cannot be deleted");
}

QString deleteTaskQuestion(const QString& description)
{
    return QStringLiteral("Are you sure you want to delete the ") + description
        + QStringLiteral(" task?");
}

bool DeleteTask(const Database& db, Prompts& prompts, qint32 taskKey, const QString& description)
{
    const bool inUse
        = db.scalar(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM LogCat WHERE CatCat = ?)"), {taskKey})
              .toBool();
    if (inUse) {
        prompts.inform(taskInUseMessage(description), Prompts::Icon::Information);
        return false;
    }
    if (!prompts.askYesNo(
            deleteTaskQuestion(description), Prompts::Icon::Information, Prompts::Answer::Yes))
        return false;
    // The link check is repeated in the delete itself, so that a task never loses a
    // maintenance transaction that recorded it in the meantime.
    return db.exec(QStringLiteral("DELETE FROM AutCat WHERE CatKey = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM LogCat WHERE CatCat = ?)"),
               {taskKey, taskKey})
        > 0;
}
