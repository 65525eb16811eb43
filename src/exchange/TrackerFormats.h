#pragma once

#include "exchange/CsvFile.h"
#include "exchange/ImportValues.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <optional>

struct ColumnMapping;

// The files other fuel trackers export, and our own export, read into one shape: a row per
// fill-up, service or expense with its values still as the file writes them, so that the
// date order and decimal mark can be chosen afterwards without reading the file again.

// The formats we read. Their names and their order are one table in TrackerFormats.cpp.
// Mapped is none of them: a file read through the user's mapping of its columns.
enum class SourceFormat {
    Fuelly,
    Fuelio,
    LubeLogger,
    Drivvo,
    ACar,
    Spritmonitor,
    SimplyAuto,
    Drivetally,
    Mapped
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

// A field added here is packed in SourceRows too (SourceRows.cpp).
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

// The rows of a file, packed: the texts of each row one after the other in UTF-8, in large
// blocks, so that a file of millions of rows takes about the size of its values and no
// pointer, header or allocation per text. A row comes out as a SourceRow again.
class SourceRows {
public:
    SourceRows();
    ~SourceRows();
    SourceRows(SourceRows&&) noexcept;
    SourceRows& operator=(SourceRows&&) noexcept;
    SourceRows(const SourceRows&);
    SourceRows& operator=(const SourceRows&);

    void append(const SourceRow& row);
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    SourceRow at(qsizetype index) const;
    int lineAt(qsizetype index) const;
    // What is told of a row only further down the file: its kind (a cost category named
    // after it), whether it was a partial fill-up (the word the file writes for no).
    void setKind(qsizetype index, RowKind kind);
    void setPartial(qsizetype index, bool partial);
    // Takes the rows out, the others keeping their order.
    void remove(const QSet<qsizetype>& rows);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SourceRow;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = SourceRow;

        SourceRow operator*() const { return m_rows->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class SourceRows;
        const_iterator(const SourceRows* rows, qsizetype index)
            : m_rows(rows)
            , m_index(index)
        { }
        const SourceRows* m_rows;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Store;
    std::unique_ptr<Store> m;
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
    QString mappingName; // the saved mapping the file was read through
    SourceRows rows;
    QList<RefusedRow> refused; // rows whose kind cannot be told
};

// The file's format from its headers, or `forced` when the user chose one, as its records are
// read. Throws CsvError (line 0) when no header of the format (of any format, when none is
// forced) is found.
SourceFile readSourceFile(CsvReader& records, std::optional<SourceFormat> forced = {});
// The file read through a mapping of its columns, its first line their headings. Throws
// CsvError (line 0) when the file lacks a column the mapping names.
SourceFile readMappedFile(CsvReader& records, const ColumnMapping& mapping);

// Column names of our own export, which name their units.
QString distanceHeaderUnit(DistanceUnit unit);
QString volumeHeaderUnit(VolumeUnit unit);
