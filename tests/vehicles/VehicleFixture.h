#pragma once

#include "store/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

// Small helpers of the vehicle tests: one stored row as a map of its columns.
inline QVariantMap storedRow(
    const Database& db, const QString& table, const QString& keyColumn, qint32 key)
{
    QSqlQuery q
        = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
    QVariantMap row;
    if (q.next()) {
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), q.value(i));
    }
    return row;
}

inline int rowCount(const Database& db, const QString& table, const QString& keyColumn, qint32 key)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key})
        .toInt();
}

// The one purchase transaction of an automobile.
inline QVariantMap purchaseRow(const Database& db, qint32 autKey)
{
    const QVariant key = db.scalar(
        QStringLiteral("SELECT LogKey FROM Log WHERE LogAut = ? AND LogType = 'Pur'"), {autKey});
    return storedRow(db, QStringLiteral("Log"), QStringLiteral("LogKey"), key.toInt());
}
