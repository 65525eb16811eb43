#include "shell/OptionsValues.h"

#include "common/NumberParse.h"
#include "common/Rounding.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace OptionsText {

QString varianceEmpty()
{
    return QStringLiteral("MPG Variance % must at least be filled with a numeric");
}

QString varianceNotNumber()
{
    return QStringLiteral("MPG Variance % must be a valid number");
}

QString backupFolderEmpty()
{
    return QStringLiteral("Choose the folder for backups, or keep the backups beside each "
                          "database");
}

QString backupFolderNotFull()
{
    return QStringLiteral("The folder for backups must be given in full, from the top folder "
                          "down (it starts with /)");
}

QString backupFolderIsFile()
{
    return QStringLiteral("The folder for backups names a file, not a folder");
}

} // namespace OptionsText

BackupFolderCheck checkBackupFolder(bool besideEachDatabase, const QString& text)
{
    if (besideEachDatabase)
        return {QString(), QString()};
    const QString folder = text.trimmed();
    if (folder.isEmpty())
        return {std::nullopt, OptionsText::backupFolderEmpty()};
    if (!QDir::isAbsolutePath(folder))
        return {std::nullopt, OptionsText::backupFolderNotFull()};
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return {std::nullopt, OptionsText::backupFolderIsFile()};
    return {QDir::cleanPath(folder), QString()};
}

VarianceCheck checkVariance(const QString& text)
{
    if (text.isEmpty())
        return {std::nullopt, OptionsText::varianceEmpty()};
    const auto number = parseNumber(text, QLocale(), NumberReading::Grouped);
    if (!number || !std::isfinite(*number))
        return {std::nullopt, OptionsText::varianceNotNumber()};
    const double rounded = roundHalfEven(*number);
    // The setting is a 32-bit whole number: anything beyond it is no valid number for it.
    if (rounded > std::numeric_limits<qint32>::max()
        || rounded < std::numeric_limits<qint32>::min())
        return {std::nullopt, OptionsText::varianceNotNumber()};
    return {static_cast<int>(rounded), QString()};
}
