/*
 * Checks, reads and writes an automobile's row in AutRec, whose RecKey is the automobile's own
 * key. A caller shows the form from loadParts and passes the edited one through validateParts
 * before saveParts, which checks no lengths itself. A null column loads as an empty text, and an
 * empty text is saved as no value again.
 */
#include "vehicles/PartsRecord.h"

#include "common/FieldChecks.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QSqlQuery>

Validation validateParts(const PartsForm& f)
{
    FieldChecks checks;
    // The order of the chain decides which message the user sees when several texts are too long,
    // so a new field belongs at its place on the screen.
    checks.maxLength(f.RecOct, 10, QStringLiteral("Octane cannot excede 10 characters"), "RecOct")
        .maxLength(
            f.RecEngOil, 10, QStringLiteral("Engine Oil cannot excede 10 characters"), "RecEngOil")
        .maxLength(f.RecWipeL, 10, QStringLiteral("Wiper Size (Left) cannot excede 10 characters"),
            "RecWipeL")
        .maxLength(f.RecWipeR, 10, QStringLiteral("Wiper Size (Right) cannot excede 10 characters"),
            "RecWipeR")
        .maxLength(f.RecWipeB, 10, QStringLiteral("Wiper Size (Back) cannot excede 10 characters"),
            "RecWipeB")
        .maxLength(f.RecSprkPlg, 20, QStringLiteral("Spark Plug cannot excede 20 characters"),
            "RecSprkPlg")
        .maxLength(f.RecTireSize, 20, QStringLiteral("Tire Size cannot excede 20 characters"),
            "RecTireSize")
        .maxLength(f.RecTirePrsF, 10,
            QStringLiteral("Tire Pressure (Front) cannot excede 10 characters"), "RecTirePrsF")
        .maxLength(f.RecTirePrsR, 10,
            QStringLiteral("Tire Pressure (Rear) cannot excede 10 characters"), "RecTirePrsR");
    return checks.result();
}

PartsForm loadParts(const Database& db, qint32 autKey)
{
    // Returned untouched when there is no row, so a caller cannot tell a missing row from one
    // whose columns are all blank.
    PartsForm form;
    QSqlQuery q = db.query(QStringLiteral("SELECT RecOct, RecEngOil, RecWipeL, RecWipeR, RecWipeB, "
                                          "RecSprkPlg, RecTireSize, RecTirePrsF, RecTirePrsR "
                                          "FROM AutRec WHERE RecKey = ?"),
        {autKey});
    if (!q.next())
        return form;
    // Columns are read by position: the numbers here must follow the order of the SELECT list.
    form.RecOct = q.value(0).toString();
    form.RecEngOil = q.value(1).toString();
    form.RecWipeL = q.value(2).toString();
    form.RecWipeR = q.value(3).toString();
    form.RecWipeB = q.value(4).toString();
    form.RecSprkPlg = q.value(5).toString();
    form.RecTireSize = q.value(6).toString();
    form.RecTirePrsF = q.value(7).toString();
    form.RecTirePrsR = q.value(8).toString();
    q.finish();
    return form;
}

void saveParts(const Database& db, qint32 autKey, qint32 useKey, const PartsForm& f)
{
    // One list serves both statements below, so each must name its columns in this order, with the
    // usage period first and the key last, where the UPDATE has its WHERE.
    const QVariantList values {useKey, nullIfEmpty(f.RecOct), nullIfEmpty(f.RecEngOil),
        nullIfEmpty(f.RecWipeL), nullIfEmpty(f.RecWipeR), nullIfEmpty(f.RecWipeB),
        nullIfEmpty(f.RecSprkPlg), nullIfEmpty(f.RecTireSize), nullIfEmpty(f.RecTirePrsF),
        nullIfEmpty(f.RecTirePrsR), autKey};
    Transaction t(db);
    const int changed = db.exec(
        QStringLiteral("UPDATE AutRec SET RecUse = ?, RecOct = ?, RecEngOil = ?, RecWipeL = ?, "
                       "RecWipeR = ?, RecWipeB = ?, RecSprkPlg = ?, RecTireSize = ?, "
                       "RecTirePrsF = ?, RecTirePrsR = ? WHERE RecKey = ?"),
        values);
    // No row has this key. The automobile is looked up before a row is inserted, or a deleted
    // automobile would get a row that belongs to nothing; the throw leaves before the commit.
    if (changed == 0) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey = ?"), {autKey}).toInt()
            == 0)
            throw StoreError(StoreError::Kind::Missing,
                QStringLiteral("Saving the recommended parts"),
                QStringLiteral("the automobile no longer exists"));
        db.exec(
            QStringLiteral("INSERT INTO AutRec (RecUse, RecOct, RecEngOil, RecWipeL, RecWipeR, "
                           "RecWipeB, RecSprkPlg, RecTireSize, RecTirePrsF, RecTirePrsR, RecKey) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
    t.commit();
}
