#pragma once

#include "exchange/CsvFile.h"
#include "exchange/ImportValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The files other fuel trackers export, and our own export, read into one shape: a row per
// fill-up, service or expense with its values still as the file writes them, so that the
// date order and decimal mark can be chosen afterwards without reading the file again.

// The formats we read. Their names and their order are one table in TrackerFormats.cpp.
enum class SourceFormat {
    Fuelly,
    Fuelio,
    LubeLogger,
    Drivvo,
    ACar,
    Spritmonitor,
    SimplyAuto,
    Drivetally
};

// Every format, in the order the screen and the command line offer them.
const QList<SourceFormat>& allFormats();
// "Fuelly", "aCar", ...: how the screen and the messages name a format.
QString formatName(SourceFormat format);
// The command line's name of a format, its name in lower case without blanks: fuelly, acar,
// simplyauto, ...
QString formatKeyword(SourceFormat format);
QStringList formatKeywords(); // in the order of allFormats()
std::optional<SourceFormat> formatFromKeyword(const QString& keyword);
// "a, b, c or d": the words of a list as a sentence names them.
QString listedWithOr(const QStringList& words);

enum class DistanceUnit { Miles, Kilometers };
enum class VolumeUnit { UsGallons, Liters, ImperialGallons };

enum class RowKind { FillUp, Service, Expense };

struct SourceRow {
    int line = 0;
    RowKind kind = RowKind::FillUp;
    QString vehicle; // the automobile the file names for the row; empty when it names none
    QString date;
    QString odometer;
    QString trip; // distance since the previous fill-up, when the file gives it
    QString volume;
    QString price; // per unit of volume
    QString cost;
    QString octane;
    QString name; // station, shop or description
    QString notes;
    bool partial = false;
    bool missed = false; // a fill-up before this one was not recorded
};

struct RefusedRow {
    int line = 0;
    QString reason;

    bool operator==(const RefusedRow&) const = default;
};

struct SourceFile {
    SourceFormat format = SourceFormat::Drivetally;
    bool recognised = false; // the format came from the header, not from the user's choice
    // What the headers say of the units; none when they do not say.
    std::optional<DistanceUnit> distanceUnit;
    std::optional<VolumeUnit> volumeUnit;
    // The conventions the format always keeps, when it keeps one.
    std::optional<DateOrder> dateOrder;
    std::optional<DecimalMark> decimalMark;
    char separator = ',';
    QList<SourceRow> rows;
    QList<RefusedRow> refused; // rows whose kind cannot be told
};

// The file's format from its headers, or `forced` when the user chose one. Throws CsvError
// (line 0) when no header of the format (of any format, when none is forced) is found.
SourceFile readSourceFile(const CsvTable& table, std::optional<SourceFormat> forced = {});

// Column names of our own export, which name their units.
QString distanceHeaderUnit(DistanceUnit unit);
QString volumeHeaderUnit(VolumeUnit unit);
