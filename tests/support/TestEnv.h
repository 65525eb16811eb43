#pragma once

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/ScriptedPrompts.h"
#include "common/Settings.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <memory>

// Everything a test needs to run the program's procedures in isolation: its own folder,
// its own settings file, a fixed clock (2026-12-15 12:00 unless set), scripted prompts,
// the US English locale, and a fresh AppContext over them.
struct TestEnv {
    TestEnv();

    QString path(const QString& name) const { return dir.filePath(name); }
    // Creates a new database file with the full schema and makes it the open one, with a
    // usage period started, as File > New would.
    QString createOpenDatabase(const QString& name = QStringLiteral("cars.mdb"));

    QTemporaryDir dir;
    FixedClock clock;
    ScriptedPrompts prompts;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<AppContext> ctx;
};

// Reads a file's bytes, to prove that a refused file was left as it was.
QByteArray fileBytes(const QString& path);
// The names in a folder, to prove that no side file was left behind.
QStringList folderEntries(const QString& dir);
// Every row of every table of a database (but the tables `leaving` out), and its stamp, as one
// fingerprint: equal fingerprints, equal data, whatever the pages look like.
QByteArray rowsFingerprint(const QString& file, const QStringList& leaving = {});

// Shortens the wait for another program's lock while it lives, for a test that holds a lock
// on purpose and expects the refusal: the refusal is the same, only sooner.
class ShortLockWait {
public:
    ShortLockWait()
        : m_before(Database::lockWait())
    {
        Database::setLockWait(std::chrono::milliseconds(100));
    }
    ~ShortLockWait() { Database::setLockWait(m_before); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    std::chrono::milliseconds m_before;
};
