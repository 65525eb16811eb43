#pragma once

#include <QString>
#include <optional>

// The fuel-economy variance as typed on the options screen: what is saved, or why not.
struct VarianceCheck {
    std::optional<int> value; // whole percent, rounded half to even
    QString message; // the refusal when there is no value
};

VarianceCheck checkVariance(const QString& text);

// The folder for backups as chosen on the options screen: empty for beside each database, or
// the full path of a folder (made when the first backup goes there); or why not.
struct BackupFolderCheck {
    std::optional<QString> folder;
    QString message; // the refusal when there is no folder
};

BackupFolderCheck checkBackupFolder(bool besideEachDatabase, const QString& text);

namespace OptionsText {
QString varianceEmpty();
QString varianceNotNumber();
QString backupFolderEmpty();
QString backupFolderNotFull();
QString backupFolderIsFile();
} // namespace OptionsText
