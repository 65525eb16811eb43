#pragma once

#include "exchange/TrackerFormats.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QIODevice;

// Bringing one automobile's history in from a CSV file, in three steps that the import screen
// and drivetally-cli share: read the file (readImportFile), turn its rows into transactions
// under the user's choices (readImportRows, as often as a choice changes), then write them
// (writeImport in ImportWrite.h), all in one transaction, skipping what is already stored.
// ImportUndo.h takes the last import back; ImportSummary.h tells what an import does.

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

// Reads and recognises the file (or reads it as `forced`) as it streams from the device, keeping
// its rows packed. Throws CsvError with the line and the reason when it cannot be read, or its
// columns are not those of any format we know.
SourceFile readImportFile(
    QIODevice& device, std::optional<SourceFormat> forced = {}, std::optional<char> separator = {});
SourceFile readImportFile(const QByteArray& bytes, std::optional<SourceFormat> forced = {});
// Reads the file through a mapping of its columns, its separator the mapping's when it has one.
SourceFile readImportFile(QIODevice& device, const ColumnMapping& mapping);

// `metric`: the database is kept in kilometres and litres. `automobileName`: the automobile
// the rows go to; of a file naming several automobiles, the one of the same name is read.
ChoiceGuess guessChoices(const SourceFile& file, bool metric, const QString& automobileName);

// A transaction as it will be stored; its members ordered so that it packs without gaps, as a
// long history holds millions of them.
struct ImportRow {
    int line = 0; // the file's line (of the full fill-up, for one with partial fill-ups added)
    RowKind kind = RowKind::FillUp;
    qint32 odometer = 0;
    bool missed = false; // the tracker marked a fill-up before this one as not recorded
    quint16 partials = 0; // partial fill-ups added into this one (their lines: ImportRows)
    QDate date;
    double volume = 0; // fill-ups only, as the next three
    double price = 0;
    double cost = 0;
    double octane = 0;
    QString name;
    QString comment;

    bool operator==(const ImportRow&) const = default;
};

// The stored type of a transaction of that kind: "Gas", "Mnt" or "Oth".
QString transactionType(RowKind kind);

struct ImportRows {
    QList<ImportRow> rows; // in date order
    QList<RefusedRow> refused; // in line order
    int otherVehicleRows = 0; // rows of other automobiles the file names, left out
    // The lines of the partial fill-ups added into a full one, by the full one's line: few
    // rows have any, and a list in every row would cost each row its size.
    QHash<int, QList<int>> partialLines;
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

// How the choices are named in the summary and in messages.
QString dateOrderName(DateOrder order);
QString decimalMarkName(DecimalMark mark);
QString unitsName(DistanceUnit distance, VolumeUnit volume);
