#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The per-user preferences: application "Drvtly20", sections "System", "Options", "MntChk"
// and "ImportMappings" (the import's saved mappings of columns), every value a text. Tests
// point it at a file of their own.
class Settings {
public:
    // The real user's store.
    static std::unique_ptr<Settings> forUser();
    // A store kept in the given INI file (tests, tools).
    static std::unique_ptr<Settings> inFile(const QString& path);

    explicit Settings(std::unique_ptr<QSettings> store);
    ~Settings();

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& section, const QString& key, const QString& text);
    bool contains(const QString& section, const QString& key) const;
    // The keys of a section, and taking one away.
    QStringList keys(const QString& section) const;
    void remove(const QString& section, const QString& key);

    QString lastDbOpen() const;
    void setLastDbOpen(const QString& path);

    // File > Open Recent: the databases opened last, the newest first, at most eight
    // ("System", "RecentFile1" to "RecentFile8").
    static constexpr int kRecentFiles = 8;
    QStringList recentFiles() const;
    void setRecentFiles(const QStringList& paths);
    // Puts `path` first, once.
    void addRecentFile(const QString& path);

    // "USMeas" = 1 selects kilometres and litres; anything else keeps miles and gallons.
    bool metric() const;
    // "MPGCoef": how far, in percent, a fill-up's economy may stray from the average.
    int mpgCoef() const;

    // "BackupFolder" (section "Options"): the folder that holds the backups of every database,
    // each database's in a folder of its own; empty keeps each database's beside it.
    QString backupFolder() const;
    void setBackupFolder(const QString& folder);

    // The first run for a user is the one that finds no units setting yet.
    bool isFirstRun() const;
    void writeFirstRunSettings();

    void sync();

private:
    std::unique_ptr<QSettings> m_store;
};
