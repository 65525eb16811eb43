#include "transactions/OdometerOffer.h"

#include "common/Format.h"
#include "common/Prompts.h"
#include "store/Database.h"

QString odometerQuestion(qint32 odometer, qint32 current)
{
    return QStringLiteral("You have recorded a mileage (")
        + formatPattern(odometer, QStringLiteral("#,##0"))
        + QStringLiteral(") that is below what is currently ") + QStringLiteral("recorded (")
        + formatPattern(current, QStringLiteral("#,##0"))
        + QStringLiteral(") as the current mileage.  Should the ")
        + QStringLiteral("automobile's current mileage be updated ")
        + QStringLiteral("to this transactions mileage?");
}

bool decideOdometerUpdate(
    const Database& db, Prompts& prompts, qint32 autKey, std::optional<qint32> odometer)
{
    if (!odometer)
        return false;
    QSqlQuery q = db.query(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {autKey});
    if (!q.next())
        return false;
    const qint32 current = q.value(0).toInt();
    q.finish();
    if (*odometer >= current)
        return true;
    return prompts.askYesNo(
        odometerQuestion(*odometer, current), Prompts::Icon::Information, Prompts::Answer::No);
}

void applyOdometerUpdate(const Database& db, qint32 autKey, qint32 odometer, const QDate& date)
{
    db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?"),
        {odometer, dbDate(date), autKey});
}
