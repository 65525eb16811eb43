#pragma once

#include "exchange/ColumnMapping.h"
#include "exchange/ImportRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;
class Settings;

// The mappings of columns the user saved, in the settings section "ImportMappings": each under
// its name, with the headings of the file it was made for and the choices of dates, numbers and
// units it was read with, so that a file with the same header is read the same way again.
struct SavedMapping {
    ColumnMapping mapping; // its name is the one it is saved under
    QStringList headings;
    ReadChoices choices; // the file's automobile left out

    bool operator==(const SavedMapping&) const = default;
};

// Every saved mapping, by name.
QList<SavedMapping> savedMappings(const Settings& settings);
// Those made for a file with these headings (blanks around and letter case aside).
QList<SavedMapping> mappingsForHeadings(const Settings& settings, const QStringList& headings);
std::optional<SavedMapping> savedMapping(const Settings& settings, const QString& name);
// The first mapping saved for the file's header, read with the separator each mapping keeps;
// the device is back at its start afterwards. None when the file cannot be read.
std::optional<SavedMapping> mappingForFile(const Settings& settings, QIODevice& file);
// Saves under the mapping's name, replacing one of that name.
void saveMapping(Settings& settings, const SavedMapping& saved);
void removeMapping(Settings& settings, const QString& name);

// Why a name cannot be a mapping's ("Type a name for the mapping."); empty when it can.
QString mappingNameProblem(const QString& name);
