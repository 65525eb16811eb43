#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// The task types a maintenance report takes, as the Reports screen's five boxes tick them.
struct MaintenanceTypes {
    bool appearance = true;
    bool maintenance = true;
    bool repair = true;
    bool safety = true;
    bool other = true;

    bool any() const { return appearance || maintenance || repair || safety || other; }
    // The CatTyp letters, in the order Appearance, Maintenance, Other, Repair, Safety.
    QString letters() const;
    // From letters such as "AMORS" (any order, any case); no value for another letter.
    static std::optional<MaintenanceTypes> fromLetters(const QString& letters);
    bool operator==(const MaintenanceTypes&) const = default;
};

// Fills the work table RptMnt for the maintenance report: one row per maintenance
// transaction of the automobile (autKey) or of every active automobile (autKey 0) dated from
// `start` to `end`, that performed a task of the chosen types, with the descriptions of
// those tasks joined by ", " in description order. The table is emptied first, all in one
// transaction. Returns the number of rows written (0: nothing to report).
//
// A shop name longer than the 40 characters RptMntLoc holds is cut to 40; an empty one is
// stored as no value, since the field refuses the empty text.
int RptMnt(const Database& db, qint32 autKey, const QDate& start, const QDate& end,
    const MaintenanceTypes& types);
