#pragma once

#include "store/Conversion.h"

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
// base.v10, base.001, base.002, ... Call it for a file that version1xVersion() accepts and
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

// Converts the database at CurrentDbPath (of version 1.x, or a file of the old engine with
// schema 2.0), keeping the old file under CurrentDbBase. On success the new database is ready
// to be opened under CurrentDbPath, and the message ends with what the conversion changed of
// the old values; on failure the old file is under its own name as it was, and CurrentDbPath
// and CurrentDbBase are empty. CurrentDbBase is empty again afterwards either way.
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
} // namespace ConversionMessages
