#pragma once

#include "exchange/ImportRows.h"

#include <QDateTime>
#include <vector>

class Database;

// Which rows are already stored for the automobile: same type, date and odometer, and the
// same volume or cost (same cost for services and expenses). Each stored row stands for one
// row of the file, so that a file holding a row twice where the database holds it once brings
// in the second.
struct ImportPlan {
    std::vector<bool> duplicate; // by row
    int toImport = 0;
    int duplicates = 0;
};
ImportPlan planImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows);

struct ImportOutcome {
    // The duplicates as looked for inside the writing: another import that wrote the same rows
    // a moment before makes them duplicates here, whatever a look before the writing saw.
    ImportPlan plan;
    int imported = 0;
    int duplicates = 0;
    qint32 importUseKey = 0; // the usage period the imported rows carry; 0 when none was written
    qint32 sessionUseKey = 0; // the working session's new usage period, when one was given
};

// Writes the rows that are not stored yet, in one transaction: a usage period of the import's
// own, the transactions stamped with it, the automobile's odometer when the import reaches
// past it, the fuel chain and the tasks' last occurrence. `sessionUseKey`, when not 0, is the
// usage period of the session the import is made in: it ends, and a new one begins, so that
// whatever the session saves afterwards is told from the import. Throws StoreError (nothing
// written).
ImportOutcome writeImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows,
    const QDateTime& now, bool metric, qint32 sessionUseKey = 0);
