#pragma once

#include "common/Validation.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class QIODevice;

// Taking the transactions out again: a CSV file in UTF-8 with one header row whose columns
// name their units, ISO dates and "." decimals, written so that the import reads it back to
// the same rows.

struct ExportRange {
    qint32 autKey = 0; // 0: every active automobile, as the transaction list's filter
    std::optional<QDate> from; // first and last day, each when given
    std::optional<QDate> to;
};

struct ExportResult {
    int rows = 0;
    std::optional<QString> failure; // why the output could not be written
};

// The header row and the fuel, maintenance and other transactions of the range, oldest first,
// written to `out` as they are read: nothing of the file is kept in memory. A write that fails
// stops it with the reason. Throws StoreError when the database fails.
ExportResult writeExport(const Database& db, const ExportRange& range, bool metric, QIODevice& out);

// The same as a file at `path`, written whole or not at all: a file already there is replaced
// only when the new one is complete, and neither a failed write nor a failing database leaves
// anything under the name.
ExportResult exportToFile(
    const QString& path, const Database& db, const ExportRange& range, bool metric);

// The header row of the export, in the database's units.
QStringList exportHeader(bool metric);

// The export screen's fields, as typed: dates in the user's locale, either may be empty.
struct ExportForm {
    qint32 autKey = 0;
    QString from;
    QString to;
    QString file;
};

// The checks of Export, in order: the first failure with the control to focus.
Validation validateExport(const ExportForm& form, const QDate& today);
// Call with a form that passed validateExport.
ExportRange exportRange(const ExportForm& form, const QDate& today);
