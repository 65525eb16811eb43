#include "reports/MaintenanceRows.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace {

constexpr int kShopNameLimit = 40;

struct PendingRow {
    qint32 logKey = 0;
    qint32 autKey = 0;
    QVariant date;
    int month = 0;
    QVariant odometer;
    QVariant shop;
    QVariant cost;
    QString tasks;
};

} // namespace

QString MaintenanceTypes::letters() const
{
    QString out;
    if (appearance)
        out += QLatin1Char('A');
    if (maintenance)
        out += QLatin1Char('M');
    if (other)
        out += QLatin1Char('O');
    if (repair)
        out += QLatin1Char('R');
    if (safety)
        out += QLatin1Char('S');
    return out;
}

std::optional<MaintenanceTypes> MaintenanceTypes::fromLetters(const QString& letters)
{
    MaintenanceTypes types {false, false, false, false, false};
    for (const QChar c : letters.toUpper()) {
        switch (c.unicode()) {
        case 'A':
            types.appearance = true;
            break;
        case 'M':
            types.maintenance = true;
            break;
        case 'O':
            types.other = true;
            break;
        case 'R':
            types.repair = true;
            break;
        case 'S':
            types.safety = true;
            break;
        default:
            return std::nullopt;
        }
    }
    return types;
}

int RptMnt(const Database& db, qint32 autKey, const QDate& start, const QDate& end,
    const MaintenanceTypes& types)
{
    const QString letters = types.letters();
    QVariantList binds;
    QStringList placeholders;
    for (const QChar c : letters) {
        binds.append(QString(c));
        placeholders.append(QStringLiteral("?"));
    }
    // Two visits of one automobile on the same day at the same odometer reading are kept
    // apart by their key, so that each visit is one row with all its tasks and its cost is
    // counted once.
    QString sql = QStringLiteral(
        "SELECT Log.LogKey, Log.LogAut, Log.LogDate, Log.LogName, Log.LogOdo, Log.LogCost, "
        "AutCat.CatDesc "
        "FROM ((Aut INNER JOIN Log ON Aut.AutKey = Log.LogAut) "
        "INNER JOIN LogCat ON Log.LogKey = LogCat.CatLog) "
        "INNER JOIN AutCat ON LogCat.CatCat = AutCat.CatKey "
        "WHERE AutCat.CatTyp IN (%1) AND Log.LogType = 'Mnt' AND ")
                      .arg(placeholders.join(QStringLiteral(", ")));
    if (autKey > 0) {
        sql += QStringLiteral("Log.LogAut = ? ");
        binds.append(autKey);
    } else {
        sql += QStringLiteral("Aut.AutProc = -1 ");
    }
    sql += QStringLiteral(
        "AND julianday(Log.LogDate) >= julianday(?) AND julianday(Log.LogDate) <= julianday(?) "
        "ORDER BY Aut.AutNam, Log.LogDate, Log.LogOdo, Log.LogKey, AutCat.CatDesc");
    binds.append(toDbDate(start));
    binds.append(toDbDate(end));

    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM RptMnt"));
    QSqlQuery insert
        = db.prepare(QStringLiteral("INSERT INTO RptMnt (RptMntKey, RptMntAut, RptMntDate, "
                                    "RptMntMth, RptMntOdo, RptMntLoc, RptMntCost, RptMntTask) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    int key = 0;
    // Each visit is written once its last task is read, so that only one is held at a time.
    std::optional<PendingRow> pending;
    const auto save = [&] {
        if (!pending)
            return;
        const PendingRow& row = *pending;
        Database::run(insert,
            {++key, row.autKey, row.date, row.month > 0 ? QVariant(row.month) : QVariant(),
                row.odometer, row.shop, row.cost, row.tasks},
            QStringLiteral("Filling the maintenance report"));
    };
    if (!letters.isEmpty()) {
        QSqlQuery q = db.query(sql, binds);
        while (q.next()) {
            const qint32 logKey = q.value(0).toInt();
            const QString description = q.value(6).toString();
            if (pending && pending->logKey == logKey) {
                pending->tasks += QStringLiteral(", ") + description;
                continue;
            }
            save();
            PendingRow row;
            row.logKey = logKey;
            row.autKey = q.value(1).toInt();
            row.date = q.value(2);
            row.month = fromDbDate(q.value(2).toString()).month();
            const QString shop = leftCharacters(q.value(3).toString(), kShopNameLimit);
            row.shop = shop.isEmpty() ? QVariant() : QVariant(shop);
            row.odometer = q.value(4);
            row.cost = q.value(5);
            row.tasks = description;
            pending = std::move(row);
        }
        q.finish();
    }
    save();
    insert.finish();
    transaction.commit();
    return key;
}
