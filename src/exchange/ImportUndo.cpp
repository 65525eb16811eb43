#include "exchange/ImportUndo.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// The locale's short date with all four digits of the year, for messages.
QString dayText(const QDate& date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

} // namespace

std::optional<LastImport> findLastImport(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT UseKey, UseDateEnd FROM USysLogUse "
                                          "WHERE UseDateStr IS NULL ORDER BY UseKey DESC LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    LastImport last;
    last.useKey = q.value(0).toInt();
    last.when = fromDbDateTime(q.value(1).toString());
    q.finish();

    QSqlQuery rows
        = db.query(QStringLiteral("SELECT Log.LogAut, count(*), Aut.AutNam FROM Log "
                                  "LEFT JOIN Aut ON Aut.AutKey = Log.LogAut "
                                  "WHERE Log.LogUse = ? AND Log.LogType IN ('Gas', 'Mnt', 'Oth') "
                                  "GROUP BY Log.LogAut"),
            {last.useKey});
    if (rows.next()) {
        last.autKey = rows.value(0).toInt();
        last.rows = rows.value(1).toInt();
        last.automobile = rows.value(2).toString();
    }
    rows.finish();

    // Every save stamps its record with the session's usage period, and every period after
    // the import has a higher number.
    last.newerSaved = db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Log WHERE LogUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM Aut WHERE AutUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutIns WHERE InsUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutRec WHERE RecUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutCat WHERE CatUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM LogCat WHERE CatUse > ?)"),
                            QVariantList(6, last.useKey))
                          .toBool();
    return last;
}

QString undoQuestion(const LastImport& last)
{
    return QStringLiteral("Remove the %1 transactions imported into %2 on %3?")
        .arg(last.rows)
        .arg(last.automobile, dayText(last.when.date()));
}

QString undoDone(const LastImport& last)
{
    return QStringLiteral("Removed the %1 transactions imported into %2 on %3.")
        .arg(last.rows)
        .arg(last.automobile, dayText(last.when.date()));
}

QString undoRefusal(const std::optional<LastImport>& last)
{
    if (!last || last->rows == 0)
        return QStringLiteral("There is no import to undo.");
    if (last->newerSaved)
        return QStringLiteral("The import into %1 on %2 can no longer be undone: something was "
                              "saved after it.")
            .arg(last->automobile, dayText(last->when.date()));
    return {};
}

int undoLastImport(const Database& db, bool metric)
{
    Transaction t(db);
    const std::optional<LastImport> last = findLastImport(db);
    if (!undoRefusal(last).isEmpty())
        return 0;

    // The odometer goes back only when it still holds the import's highest reading.
    QSqlQuery top = db.query(QStringLiteral("SELECT LogOdo, LogDate FROM Log WHERE LogUse = ? "
                                            "AND LogType IN ('Gas', 'Mnt', 'Oth') "
                                            "ORDER BY LogOdo DESC, LogDate DESC LIMIT 1"),
        {last->useKey});
    const bool hasTop = top.next();
    const QVariant topOdometer = hasTop ? top.value(0) : QVariant();
    const QVariant topDate = hasTop ? top.value(1) : QVariant();
    top.finish();
    const bool odometerFromImport
        = db.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey = ? AND AutOdo = ? "
                                   "AND AutOdoDate IS ?"),
                {last->autKey, topOdometer, topDate})
              .toInt()
        > 0;

    db.exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog IN "
                           "(SELECT LogKey FROM Log WHERE LogUse = ? AND LogType <> 'Pur')"),
        {last->useKey});
    const int removed = db.exec(
        QStringLiteral("DELETE FROM Log WHERE LogUse = ? AND LogType IN ('Gas', 'Mnt', 'Oth')"),
        {last->useKey});

    if (odometerFromImport) {
        QSqlQuery q = db.query(QStringLiteral("SELECT LogOdo, LogDate FROM Log WHERE LogAut = ? "
                                              "AND LogOdo IS NOT NULL "
                                              "ORDER BY LogOdo DESC, LogDate DESC LIMIT 1"),
            {last->autKey});
        if (q.next()) {
            const QVariant odometer = q.value(0);
            const QVariant date = q.value(1);
            q.finish();
            db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?"),
                {odometer, date, last->autKey});
        }
    }
    RecalcFuelEconomy(db, last->autKey, metric);
    RecalcTaskLastOccurrence(db, last->autKey);
    t.commit();
    return removed;
}
