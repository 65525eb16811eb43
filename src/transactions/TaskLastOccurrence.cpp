#include "transactions/TaskLastOccurrence.h"

#include "store/Database.h"

namespace {

// One pass over the automobile's links (through the LogAut and CatLog indexes) ranks the
// transactions of each task, latest first; the update then touches only tasks that change.
const char* const kRecalc = R"(
WITH ranked AS (
    SELECT c.CatCat AS task, l.LogDate AS lastDate, l.LogOdo AS lastMile,
           row_number() OVER (PARTITION BY c.CatCat
                              ORDER BY l.LogDate DESC, l.LogOdo DESC, l.LogKey DESC) AS pos
    FROM Log l JOIN LogCat c ON c.CatLog = l.LogKey
    WHERE l.LogAut = ?),
wanted AS (
    SELECT a.CatKey AS task, r.lastDate, r.lastMile
    FROM AutCat a LEFT JOIN ranked r ON r.task = a.CatKey AND r.pos = 1
    WHERE a.CatAut = ?)
UPDATE AutCat SET CatLstDate = wanted.lastDate, CatLstMile = wanted.lastMile
FROM wanted
WHERE AutCat.CatKey = wanted.task
  AND (AutCat.CatLstDate IS NOT wanted.lastDate OR AutCat.CatLstMile IS NOT wanted.lastMile)
)";

} // namespace

void RecalcTaskLastOccurrence(const Database& db, qint32 autKey)
{
    db.exec(QString::fromLatin1(kRecalc), {autKey, autKey});
}
