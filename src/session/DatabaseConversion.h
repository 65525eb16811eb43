#pragma once

#include "store/Conversion.h"

#include <QDateTime>
#include <QString>

struct AppContext;
struct OldEngineFile;

// The offer to convert a database of version 1.x when it is opened, and the conversion as
// the Conv1x screen runs it. The screen itself is in Conv1x.h.

enum class ConversionOffer {
    Declined, // the user said No: no database is open and the file is as it was
    Accepted, // CurrentDbBase names where the old file will be kept; show the Conv1x screen
};

// Asks whether to convert the version-1.x database at CurrentDbPath, whose version record
// holds `version`, naming the file the old database will be kept as: the first free one of
// base.v10, base.001, base.002, ..., or one that already holds the file because a conversion
// of it was interrupted (keptFileName). Call it for a file that version1xVersion() accepts and
// whose name gives a kept base (keptFileBase() not empty).
ConversionOffer offerConversion(AppContext& ctx, double version);
// The same for a file of the old database engine that the program converts, naming the engine
// and the schema it holds.
ConversionOffer offerConversion(AppContext& ctx, const OldEngineFile& file);

struct ConversionOutcome {
    bool converted = false;
    QString message; // the last message of the conversion
    ConversionResult result;
};

// Converts the older database at `path` (convertOlderDatabaseFile), keeping the old file
// under `keptPath` (also drivetally-cli convert). On success the message ends with what the
// conversion changed of the old values; on a failure it says what the disk shows afterwards:
// converted or not, and under which names the old file is.
ConversionOutcome convertDatabaseFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const ConversionRecalcs& recalcs, ConversionProgress* progress);

// Converts the database at CurrentDbPath (of version 1.x, or a file of the old engine with
// schema 2.0), keeping the old file under CurrentDbBase, as convertDatabaseFile does. On
// success the new database is ready to be opened under CurrentDbPath; on failure nothing is
// open (CurrentDbPath is empty). CurrentDbBase is empty again afterwards either way.
ConversionOutcome convertCurrentDatabase(
    AppContext& ctx, const ConversionRecalcs& recalcs, ConversionProgress* progress);

// Texts of the conversion, shared with the tests.
namespace ConversionMessages {
QString question(const QString& path, const QString& keptPath, double version);
QString question(const QString& path, const QString& keptPath, const OldEngineFile& file);
// The conversion screen's heading for the file at `path`.
QString heading(const QString& path);
QString completedStatus();
QString converted();
QString failed(const QString& path, const QString& reason);
// Not converted, the old file also under the name it was to be kept as.
QString failedKeptTwice(const QString& path, const QString& keptPath, const QString& reason);
// Converted, the old file kept, but a last step (flushing the folder) failed.
QString convertedUnfinished(const QString& path, const QString& keptPath, const QString& reason);
QString failedNothingUnderName(const QString& path, const QString& keptPath, const QString& reason);
} // namespace ConversionMessages
