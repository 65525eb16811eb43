#pragma once

#include "exchange/TrackerFormats.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QIODevice;

// A file of no tracker we know, read by saying which of its columns holds what: in effect a
// format the user defines, read as the known ones are (the same table of columns, the same
// reading of each row) and then under the same choices of dates, numbers and units.
struct ColumnMapping {
    // What a column may hold, in the order the screen and the command line name them.
    enum class Field {
        Date,
        Odometer,
        Trip,
        Volume,
        Price,
        Cost,
        Full,
        Partial,
        Missed,
        Name,
        Notes,
        Type,
    };
    static constexpr int kFieldCount = int(Field::Type) + 1;

    // A column by its heading, or by its place (1 for the first).
    struct Column {
        QString heading;
        int number = 0;

        bool operator==(const Column&) const = default;
    };

    QString name; // the name it is saved under; empty when it is not saved
    std::array<std::optional<Column>, kFieldCount> columns;
    // What every row is, unless the type column tells the rows apart.
    RowKind kind = RowKind::FillUp;
    // The words of the type column that mean a fill-up, a service and another expense (by
    // RowKind); an empty one means none of its rows are of that kind.
    std::array<QString, 3> typeWords
        = {QStringLiteral("Gas"), QStringLiteral("Mnt"), QStringLiteral("Oth")};
    std::optional<char> separator; // none: the one the file's header uses

    const std::optional<Column>& column(Field field) const { return columns[size_t(field)]; }
    std::optional<Column>& column(Field field) { return columns[size_t(field)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// Every field, in the order of ColumnMapping::Field.
const QList<ColumnMapping::Field>& mappedFields();
// The command line's name of a field: date, odometer, trip, volume, price, cost, full, partial,
// missed, name, notes, type.
QString fieldKeyword(ColumnMapping::Field field);
std::optional<ColumnMapping::Field> fieldFromKeyword(const QString& keyword);
QStringList fieldKeywords();
// How the screen captions a field, with its access key: "&Date", "Trip distance", ...
QString fieldCaption(ColumnMapping::Field field);

// The command line's words for a kind of row, fuel, service and expense, and for each kind the
// word --type-values gives it, gas, mnt and oth.
QString kindKeyword(RowKind kind);
std::optional<RowKind> kindFromKeyword(const QString& keyword);
QString typeValueKeyword(RowKind kind);
std::optional<RowKind> kindFromTypeValueKeyword(const QString& keyword);

// The place of the column among the headings (from 0), or -1 when the file has no such
// column. A heading matches blanks around and letter case aside; the first of two alike wins.
int columnIndex(const ColumnMapping::Column& column, const QStringList& headings);
// The column at `index` (from 0) among the headings: by its heading when no other column has
// the same, by its place when one has or it has none.
ColumnMapping::Column columnAt(const QStringList& headings, int index);
// "column 3" or "the column \"Fecha\"": how messages name a column.
QString columnText(const ColumnMapping::Column& column);
// The columns chosen that the file does not have, in a sentence; empty when it has them all.
QString missingColumns(const ColumnMapping& mapping, const QStringList& headings);

// What the mapping lacks to be read, in a sentence ("Choose the column of the date."); empty
// when it can be read. A file of fill-ups needs the date, the odometer or the trip distance,
// and the volume; services and expenses the date and the cost.
QString mappingProblem(const ColumnMapping& mapping);

// The head of a file, as the mapping shows it: its first line of headings and the rows under
// it as written.
struct FileColumns {
    QStringList headings;
    QList<QStringList> rows;
    char separator = ',';
};
// Reads the first line and up to `rows` records under it. Throws CsvError when those cannot
// be read.
FileColumns readFileColumns(QIODevice& device, std::optional<char> separator, int rows);

// The mapping the headings suggest ("Date", "Odometer (km)", "Liters", "Total cost", ...),
// for the user to correct.
ColumnMapping suggestedMapping(const FileColumns& columns);
