// Backups: a snapshot of the household against its floor, a plain VACUUM INTO a new file
// flushed to the disk; and opening a file that changed since its last snapshot (the checks,
// the snapshot, the usage period) against the open floor followed by that same plain copy.
#include "BenchSupport.h"
#include "Floors.h"

#include "session/DatabaseSession.h"
#include "store/Snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

using namespace bench;

namespace {

// One statement on a plain connection, with one text bound to its parameter when given.
void plainStatement(const QString& path, const char* sql, const QString& text = {})
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_exec(
        db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray bytes = text.toUtf8();
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && !text.isNull())
        sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(error);
}

// The floor of a snapshot: the engine's copy of every page into a new file, flushed.
void floorSnapshot(const QString& path, const QString& copy)
{
    plainStatement(path, "VACUUM INTO ?", copy);
    const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("cannot flush the copy");
    ::close(fd);
}

// A save of the user's since the last snapshot, so that the next one is taken.
void changeSomething(const QString& path)
{
    plainStatement(path,
        "UPDATE Log SET LogComment = coalesce(LogComment, '') || '.' WHERE LogKey = (SELECT "
        "max(LogKey) "
        "FROM Log)");
}

void snapshot(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("snapshot"));
    Program p;
    const SnapshotPlace place = snapshotPlace(path, p.dir.filePath(QStringLiteral("backups")));
    const QString floorCopy = p.dir.filePath(QStringLiteral("floor-snapshot.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(place.folder).removeRecursively();
        QFile::remove(floorCopy);
        state.ResumeTiming();
        if (floor) {
            floorSnapshot(path, floorCopy);
        } else if (!takeSnapshot(path, place, SnapshotReason::Request, p.clock.now()).taken) {
            throw std::runtime_error("no snapshot was taken");
        }
    }
}

void openWithSnapshot(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("open-snapshot"));
    Program p;
    p.settings->setBackupFolder(p.dir.filePath(QStringLiteral("backups")));
    const QString floorCopy = p.dir.filePath(QStringLiteral("floor-snapshot.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        changeSomething(path);
        QFile::remove(floorCopy);
        state.ResumeTiming();
        if (floor) {
            floors::openChecked(path);
            floorSnapshot(path, floorCopy);
        } else {
            p.ctx.CurrentDbPath = path;
            if (OpenDatabase(p.ctx) != OpenOutcome::Opened)
                throw std::runtime_error("the household did not open");
        }
    }
}

const bool registered = registerOperation("snapshot", snapshot, {"household", "large"})
    && registerOperation("open+snapshot", openWithSnapshot, {"household", "large"});

} // namespace
