#pragma once

#include "exchange/TrackerFormats.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class Database;

// Bringing one automobile's history in from a CSV file, in three steps that the import screen
// and drivetally-cli share: read the file (readImportFile), turn its rows into transactions
// under the user's choices (readImportRows, as often as a choice changes), then write them
// (writeImport), all in one transaction, skipping what is already stored.

// What the user chooses of how the file is read.
struct ReadChoices {
    DateOrder dateOrder = DateOrder::MonthDayYear;
    DecimalMark decimalMark = DecimalMark::Point;
    DistanceUnit distance = DistanceUnit::Miles;
    VolumeUnit volume = VolumeUnit::UsGallons;
    QString vehicle; // the file's automobile whose rows are read; empty: every row

    bool operator==(const ReadChoices&) const = default;
};

// The choices the file's own values suggest, and whether they leave a doubt.
struct ChoiceGuess {
    ReadChoices choices;
    bool dateOrderCertain = true;
    bool decimalMarkCertain = true;
    bool unitsStated = false; // the headers name the units
    QStringList vehicles; // the automobiles the file names, in the order they first appear
};

// Reads and recognises the file (or reads it as `forced`). Throws CsvError with the line and
// the reason when it cannot be read, or its columns are not those of any format we know.
SourceFile readImportFile(const QByteArray& bytes, std::optional<SourceFormat> forced = {});

// `metric`: the database is kept in kilometres and litres. `automobileName`: the automobile
// the rows go to; of a file naming several automobiles, the one of the same name is read.
ChoiceGuess guessChoices(const SourceFile& file, bool metric, const QString& automobileName);

// A transaction as it will be stored.
struct ImportRow {
    int line = 0; // the file's line (of the full fill-up, for one with partial fill-ups added)
    QList<int> partialLines; // the partial fill-ups added into this one
    QString type; // "Gas", "Mnt", "Oth"
    QDate date;
    qint32 odometer = 0;
    QString name;
    double volume = 0; // fill-ups only, as the next four
    double price = 0;
    double cost = 0;
    double octane = 0;
    QString comment;
    bool missed = false; // the tracker marked a fill-up before this one as not recorded

    bool operator==(const ImportRow&) const = default;
};

struct ImportRows {
    QList<ImportRow> rows; // in date order
    QList<RefusedRow> refused; // in line order
    int otherVehicleRows = 0; // rows of other automobiles the file names, left out
};

// The factors from the file's units to the database's.
struct Conversion {
    double distance = 1.0;
    double volume = 1.0;
    bool none() const { return distance == 1.0 && volume == 1.0; }
};
Conversion conversionFor(const ReadChoices& choices, bool metric);
// "Distances x 1.609344 (miles to kilometers)..." or that nothing is converted.
QString conversionText(const ReadChoices& choices, bool metric);

// The file's rows as transactions: dates and numbers read under the choices, distances and
// volumes converted to the database's units, a missing price or cost worked out from the other
// two, partial fill-ups added into the next full one, and the rows that cannot be read refused
// with their line and the reason. Texts longer than the fields are shortened.
ImportRows readImportRows(
    const SourceFile& file, const ReadChoices& choices, bool metric, const QDate& today);

// The rows split into those to write and those already stored for the automobile: same type,
// date and odometer, and the same volume or cost (same cost for services and expenses). Each
// stored row stands for one row of the file, so that a file holding a row twice where the
// database holds it once brings in the second.
struct ImportPlan {
    QList<ImportRow> toImport;
    QList<ImportRow> duplicates;
};
ImportPlan planImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows);

struct ImportOutcome {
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

// The summary both the import screen and the command line show.
struct ImportSummaryInput {
    const SourceFile* file = nullptr;
    ReadChoices choices;
    bool metric = false;
    const ImportRows* rows = nullptr;
    const ImportPlan* plan = nullptr;
};
QString dateOrderName(DateOrder order);
QString decimalMarkName(DecimalMark mark);
QString unitsName(DistanceUnit distance, VolumeUnit volume);
// "To import: 40 (3 partial fill-ups added into the next full one)", the duplicates to skip,
// the rows of other automobiles and the number refused; `done` says "Imported" instead.
QStringList importCounts(const ImportSummaryInput& in, bool done);
// "line 14: the date ... is not a date ...".
QString refusedText(const RefusedRow& row);
// The format, the choices and the conversion, the counts, and every row refused.
QStringList importSummary(const ImportSummaryInput& in, bool done);
