#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// The last import of the database, as Undo would remove it.
struct LastImport {
    qint32 useKey = 0;
    QDateTime when;
    qint32 autKey = 0;
    QString automobile;
    int rows = 0;
    bool newerSaved = false; // something was saved after it: it can no longer be undone
};
std::optional<LastImport> findLastImport(const Database& db);

// The question Undo asks, and the refusals when there is nothing it may undo.
QString undoQuestion(const LastImport& last);
QString undoDone(const LastImport& last);
QString undoRefusal(const std::optional<LastImport>& last);

// Removes exactly the rows of the last import, puts back the automobile's odometer when the
// import had moved it, and recomputes the fuel chain and the tasks, in one transaction.
// Returns how many rows were removed; refuses (0, nothing written) what undoRefusal names.
int undoLastImport(const Database& db, bool metric);
