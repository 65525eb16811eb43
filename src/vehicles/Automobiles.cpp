/*
 * Reads key and name of the automobiles whose AutProc is exactly -1, ordered by name and then by
 * key.
 */
#include "vehicles/Automobiles.h"

#include "store/Database.h"

#include <QSqlQuery>

QList<AutomobileChoice> activeAutomobiles(const Database& db)
{
    QList<AutomobileChoice> choices;
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT AutKey, AutNam FROM Aut WHERE AutProc = -1 ORDER BY AutNam, AutKey"));
    while (q.next())
        choices.append({q.value(0).toInt(), q.value(1).toString()});
    return choices;
}
