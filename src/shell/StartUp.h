#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// The command line "/C" (in any case, and nothing else) starts the start-up task check.
bool isStartupCheckMode(const QStringList& arguments);

// What the program's command line asks for (the arguments after the program's name, Qt's own
// options already taken out).
struct ProgramArguments {
    enum class Mode {
        Normal, // the main window, opening `file` when one is named, else the database used last
        StartupCheck, // "/C"
        Help, // -h, --help: the usage on stdout, and no window
        Version, // -v, --version
    };
    Mode mode = Mode::Normal;
    QString file; // absolute; empty when none was named
};

// One database may be named, as a path (relative ones from `workingFolder`) or a file:// URL,
// the way file managers and desktop entries pass it. Any other argument starts the program as
// it would start without it.
ProgramArguments parseProgramArguments(const QStringList& arguments, const QString& workingFolder);

// One running instance per user. A lock left behind by an instance that crashed does not
// count: its process is gone, and the lock is taken over.
class SingleInstance {
public:
    // The lock in the user's runtime folder.
    static QString defaultLockPath();
    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    // True when this is the only instance; the lock is held until this object goes.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// Texts of the start-up, shared with the tests.
namespace StartUpText {
QString secondInstance();
QString helpFileMissing();
// drivetally --help, --version
QString usage();
QString version();
} // namespace StartUpText
