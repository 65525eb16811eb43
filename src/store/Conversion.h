#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Database;

// Converting a database file of version 1.x into one of version 2.0. The old file is read
// with the engine's trust in its schema objects turned off (or, a file of the old database
// engine, through store/JetReader.h) and is never changed; the new database is built under a
// temporary name in one transaction and renamed into place only when it is whole, after the
// old file has been given its kept name.

// The version stored in a genuine version-1.x file at `path`: an SQLite file without
// triggers or views, or a file of the old engine, holding every version-1.x table with the
// columns the conversion reads, and a version record (OptKey 9999) whose OptDBVers is below 2.
// Throws StoreError saying why another file is not one; never changes the file.
double readVersion1xVersion(const QString& path);
// The same, as no value for a file that is not one.
std::optional<double> version1xVersion(const QString& path);

// What the conversion screen shows while the work goes on.
class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;
    // The creation of the new database: 1 to kCreationSteps.
    virtual void creationProgress(int value) = 0;
    // The copy steps: 0 to kCopySteps.
    virtual void copyProgress(int value) = 0;
    // The status line: "Creating DB", "Copying Aut", ...
    virtual void status(const QString& text) = 0;
    // A fault of the old data that the conversion passes over, such as "Error occured while
    // processing MntApp records"; told once per kind.
    virtual void problem(const QString& message) = 0;
    // The new database is whole and the old file has its kept name; the new one is about to
    // take the old one's place.
    virtual void replacing() { }
};

constexpr int kCreationSteps = 11;
constexpr int kCopySteps = 14;

// Recomputes the distances and economies of one automobile's fill-ups, inside the
// conversion's transaction (the fuel chain belongs to the transactions layer).
using FuelEconomyRecalc = std::function<void(const Database& db, qint32 autKey)>;
// Gives one automobile's tasks the date and odometer of their last maintenance, likewise.
using TaskOccurrenceRecalc = std::function<void(const Database& db, qint32 autKey)>;

// The recomputations a conversion may run, with the transactions layer's rules. A version-1.x
// file needs the fuel economy only.
struct ConversionRecalcs {
    ConversionRecalcs(FuelEconomyRecalc fuel = {}, TaskOccurrenceRecalc tasks = {})
        : fuelEconomy(std::move(fuel))
        , taskLastOccurrence(std::move(tasks))
    { }
    FuelEconomyRecalc fuelEconomy;
    TaskOccurrenceRecalc taskLastOccurrence;
};

struct ConversionResult {
    QString keptPath; // where the old file is kept
    std::vector<std::pair<QString, qint64>> rows; // rows of every table of the new database
    QStringList problems; // what the progress was told through problem()
    QStringList notes; // what the conversion changed of the copied values, and why
};

// The replacement every conversion makes: the new database is built by `build` (inside one
// transaction, on the converted schema without a version record) under `file` + "-converting",
// held while it is built (what an interrupted conversion left there is removed first),
// checked, and takes the file's name once the old file has its second name `keptPath`
// (fileReplacement::replaceKeepingOld). `keptPath` must be free or hold the old file already,
// as an interrupted conversion leaves it (see keptFileName). On a failure (StoreError) before
// the new database takes the name, the old file is under its own name as it was, and nothing
// else is left; a failure to flush the folder after that leaves the new database in place and
// the old file under `keptPath`. `build` notes in the result what it passed over or changed.
using ConversionBuild = std::function<void(const Database& db, ConversionResult& result)>;
ConversionResult convertInPlace(const QString& file, const QString& keptPath, const QDateTime& now,
    const ConversionBuild& build, ConversionProgress* progress);

// Converts the genuine version-1.x file at `path` in place through convertInPlace: the old
// file is kept under `keptPath` and a version-2.0 database takes its name.
ConversionResult convertVersion1xFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const FuelEconomyRecalc& recalc, ConversionProgress* progress = nullptr);

// Texts of the conversion, shared with the screen and the tests.
namespace ConversionText {
QString creatingDb();
// "Copying Aut", "Copying AutApp", ..., "Copying Opt".
QString copying(const QString& table);
// "Error occured while processing MntApp records", with the link table's name.
QString linkRowMissing(const QString& linkTable);
QString optionTableEmpty();
} // namespace ConversionText
