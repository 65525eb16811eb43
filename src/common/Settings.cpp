#include "common/Settings.h"

#include "common/NumberParse.h"
#include "common/Rounding.h"

#include <QSettings>
#include <cmath>

namespace {
const QString kSystem = QStringLiteral("System");
const QString kOptions = QStringLiteral("Options");
const QString kMntChk = QStringLiteral("MntChk");

QString fullKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

std::unique_ptr<Settings> Settings::forUser()
{
    return std::make_unique<Settings>(std::make_unique<QSettings>(QSettings::IniFormat,
        QSettings::UserScope, QStringLiteral("Drvtly20"), QStringLiteral("Drvtly20")));
}

std::unique_ptr<Settings> Settings::inFile(const QString& path)
{
    return std::make_unique<Settings>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

Settings::Settings(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
{ }

Settings::~Settings() = default;

QString Settings::value(const QString& section, const QString& key, const QString& fallback) const
{
    return m_store->value(fullKey(section, key), fallback).toString();
}

void Settings::setValue(const QString& section, const QString& key, const QString& text)
{
    m_store->setValue(fullKey(section, key), text);
}

bool Settings::contains(const QString& section, const QString& key) const
{
    return m_store->contains(fullKey(section, key));
}

QStringList Settings::keys(const QString& section) const
{
    m_store->beginGroup(section);
    const QStringList keys = m_store->childKeys();
    m_store->endGroup();
    return keys;
}

void Settings::remove(const QString& section, const QString& key)
{
    m_store->remove(fullKey(section, key));
}

QString Settings::lastDbOpen() const
{
    return value(kSystem, QStringLiteral("LastDBOpen"));
}

void Settings::setLastDbOpen(const QString& path)
{
    setValue(kSystem, QStringLiteral("LastDBOpen"), path);
    m_store->sync();
}

namespace {
QString recentFileKey(int number)
{
    return QStringLiteral("RecentFile%1").arg(number);
}
} // namespace

QStringList Settings::recentFiles() const
{
    QStringList paths;
    for (int number = 1; number <= kRecentFiles; ++number) {
        const QString path = value(kSystem, recentFileKey(number));
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

void Settings::setRecentFiles(const QStringList& paths)
{
    for (int number = 1; number <= kRecentFiles; ++number) {
        if (number <= paths.size())
            setValue(kSystem, recentFileKey(number), paths[number - 1]);
        else
            m_store->remove(fullKey(kSystem, recentFileKey(number)));
    }
    m_store->sync();
}

void Settings::addRecentFile(const QString& path)
{
    QStringList paths = recentFiles();
    paths.removeAll(path);
    paths.prepend(path);
    setRecentFiles(paths.mid(0, kRecentFiles));
}

bool Settings::metric() const
{
    const auto n = parseNumber(value(kOptions, QStringLiteral("USMeas"), QStringLiteral("0")));
    return n && *n == 1.0;
}

int Settings::mpgCoef() const
{
    const auto n = parseNumber(value(kOptions, QStringLiteral("MPGCoef"), QStringLiteral("10")));
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 2147483647.0)
        return 10;
    return static_cast<int>(roundHalfEven(*n));
}

QString Settings::backupFolder() const
{
    return value(kOptions, QStringLiteral("BackupFolder")).trimmed();
}

void Settings::setBackupFolder(const QString& folder)
{
    setValue(kOptions, QStringLiteral("BackupFolder"), folder.trimmed());
    m_store->sync();
}

bool Settings::isFirstRun() const
{
    return !contains(kOptions, QStringLiteral("USMeas"));
}

void Settings::writeFirstRunSettings()
{
    setValue(kMntChk, QStringLiteral("MileChk"), QStringLiteral("0"));
    setValue(kMntChk, QStringLiteral("PadDays"), QString());
    setValue(kMntChk, QStringLiteral("PadMiles"), QString());
    setValue(kOptions, QStringLiteral("USMeas"), QStringLiteral("0"));
    setValue(kOptions, QStringLiteral("MPGCoef"), QStringLiteral("10"));
    m_store->sync();
}

void Settings::sync()
{
    m_store->sync();
}
