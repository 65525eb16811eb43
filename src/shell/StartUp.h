#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// The command line "/C" (in any case, and nothing else) starts the start-up task check.
bool isStartupCheckMode(const QStringList& arguments);

// One running instance per user. A lock left behind by an instance that crashed does not
// count: its process is gone, and the lock is taken over.
class SingleInstance {
public:
    // The lock in the user's runtime folder.
    static QString defaultLockPath();
    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    // True when this is the only instance; the lock is held until this object goes.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Texts of the start-up, shared with the tests.
namespace StartUpText {
QString secondInstance();
QString helpFileMissing();
} // namespace StartUpText
