#pragma once

#include "store/Conversion.h"
#include "store/JetReader.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Database files of the old engine (store/JetReader.h) as Drivetally meets them: what one
// holds, and the conversion of one with the tables of version 2.0 into a database of our
// engine. A file with the tables of version 1.x goes through convertVersion1xFile.

struct OldEngineFile {
    enum class Holds {
        Schema20, // the fourteen tables of version 2.0
        Version1x, // the tables of version 1.x
        Other, // anything else: not a Drivetally database, for `reason`
        Unreadable, // a file that cannot be read to its end (damaged, cut short), for `reason`
    };
    jet::Engine engine = jet::Engine::Jet4;
    Holds holds = Holds::Other;
    double version = 0; // the version record's, when it has one
    QString reason; // Other, Unreadable: why, in plain words that fit after "because"

    bool convertible() const { return holds == Holds::Schema20 || holds == Holds::Version1x; }
    // "a database of the old engine (Jet 4) with schema 2.0"; for another file "a database of
    // the old engine (Jet 4) that is not a Drivetally database (it has no table Opt)" or "a
    // database of the old engine (Jet 4) that cannot be read (the file is damaged)".
    QString description() const;
    // Why the program cannot work in the file as it is, in words that fit after "because".
    QString refusal() const;
};

// What the file at `path` is when it is a file of the old engine; no value for any other file.
// Reads its tables' names and columns and its version record, and with `everyRow` also every
// row a conversion would read; never changes the file.
std::optional<OldEngineFile> examineOldEngineFile(const QString& path, bool everyRow = false);
// The same, of what a read of the file found (the rows of its Opt table among them).
OldEngineFile examineOldEngineSnapshot(const jet::Snapshot& contents);

// Converts the schema-2.0 file of the old engine at `path` in place, as convertVersion1xFile
// converts a version-1.x file: every row of the fourteen tables copied into a new database,
// the values as our schema takes them (dates as ISO text, Yes/No as -1 and 0); a value the
// schema refuses stops the conversion with its table, key and field, and nothing changed. The
// key counters are kept (raised to the highest key of their table when they fall below it).
// The fill-ups' distances and economies and the tasks' last occurrences are recomputed, which
// changes only what disagrees with the transactions; the result's notes say what did, and what
// of the old file was not copied. The old file is kept under `keptPath` and never written.
ConversionResult convertJetFile(const QString& path, const QString& keptPath, const QDateTime& now,
    const ConversionRecalcs& recalcs, ConversionProgress* progress = nullptr);
// The same with the file's contents read already (a test gives a copy it has changed).
ConversionResult convertJetSnapshot(const jet::Snapshot& contents, const QString& path,
    const QString& keptPath, const QDateTime& now, const ConversionRecalcs& recalcs,
    ConversionProgress* progress = nullptr);

// Converts any older database the program converts: a version-1.x file of either engine, or
// a schema-2.0 file of the old engine. Throws StoreError for any other file.
ConversionResult convertOlderDatabaseFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const ConversionRecalcs& recalcs, ConversionProgress* progress = nullptr);

namespace ConversionText {
// The status lines of the checks after the copy.
QString checkingFuelEconomy();
QString checkingTasks();
} // namespace ConversionText
