#pragma once

// A database with one automobile, files written the way each tracker writes them, and the
// whole import as the screen and the command line run it.

#include "TestEnv.h"

#include "exchange/ImportWrite.h"
#include "store/Database.h"
#include "store/KeyCounters.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

namespace exchange {

// An active automobile with its purchase row at `purchase`, the row's key taken from the
// counter as the vehicle screen takes it.
inline void addAutomobile(const Database& db, qint32 key, const QString& name, qint32 purchase)
{
    db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutOdo, AutOdoDate, AutProc, "
                           "AutStrChk, AutStrMile) VALUES (?, 1, ?, ?, '2023-06-01', -1, 0, ?)"),
        {key, name, purchase, purchase});
    db.exec(QStringLiteral("UPDATE Opt SET OptLastAut = max(OptLastAut, ?)"), {key});
    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                           "LogOdo, LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, "
                           "LogCost) VALUES (?, 1, 'Pur', ?, '2023-06-01', 6, ?, "
                           "'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
        {takeKey(db, KeyCounter::Log), key, purchase});
}

// The lines joined with CRLF, or LF, as bytes; `bom` puts a UTF-8 byte-order mark first.
inline QByteArray fileText(const QStringList& lines, bool crlf = false, bool bom = false)
{
    QByteArray out = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out += lines.join(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")).toUtf8();
    out += crlf ? "\r\n" : "\n";
    return out;
}

// The rows the file brings in, read with the choices its values suggest.
struct Read {
    SourceFile file;
    ChoiceGuess guess;
    ImportRows rows;
};

inline Read readWithGuess(const QByteArray& bytes, bool metric, const QString& automobile = {},
    std::optional<SourceFormat> forced = {})
{
    Read r;
    r.file = readImportFile(bytes, forced);
    r.guess = guessChoices(r.file, metric, automobile);
    r.rows = readImportRows(r.file, r.guess.choices, metric, QDate(2026, 12, 15));
    return r;
}

inline ImportOutcome importInto(
    const Database& db, qint32 autKey, const QByteArray& bytes, bool metric)
{
    const Read r = readWithGuess(bytes, metric);
    return writeImport(
        db, autKey, r.rows.rows, QDateTime(QDate(2026, 12, 15), QTime(12, 0)), metric);
}

// The automobile's transactions as "type date odometer name volume price cost distance
// economy", oldest first: what a user would compare.
inline QStringList storedRows(const Database& db, qint32 autKey)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT LogType, LogDate, LogOdo, LogName, LogGal, LogPrice, LogCost, "
                       "LogMileAccr, LogMPG FROM Log WHERE LogAut = ? AND LogType <> 'Pur' "
                       "ORDER BY LogDate, LogOdo, LogKey"),
        {autKey});
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int c = 0; c < 9; ++c) {
            const QVariant v = q.value(c);
            fields << (v.isNull()
                    ? QStringLiteral("-")
                    : (c == 8 ? QString::number(v.toDouble(), 'f', 1) : v.toString()));
        }
        rows << fields.join(QLatin1Char(' '));
    }
    return rows;
}

inline QString comment(const Database& db, qint32 autKey, const QString& date)
{
    return db
        .scalar(QStringLiteral("SELECT LogComment FROM Log WHERE LogAut = ? AND LogDate = ? "
                               "AND LogType <> 'Pur'"),
            {autKey, date})
        .toString();
}

} // namespace exchange
