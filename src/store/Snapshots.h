#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class Database;

// Snapshots of a database file: whole, checked copies, kept in a folder of their own, that
// a mistake can be taken back to. A snapshot is a plain Drivetally database of its own (its
// name gives the date and time it was taken); what the program knows about it (why it was
// taken, what it holds) is kept in a small record beside it, never in its tables. A snapshot
// is never overwritten, and is kept read-only, so that opening one by mistake cannot change
// it. Rotation keeps the newest ten and one a month for the last twelve months.

// Where the snapshots of one database are kept.
struct SnapshotPlace {
    QString folder;
    // The folder lies in a folder the user chose, which holds the snapshots of every database:
    // a snapshot there is this database's only when its record names this database.
    bool shared = false;
};

// "<the path less its extension>.backups" beside the database, or, when a folder is chosen,
// "<the file name less its extension>.backups" in that folder.
SnapshotPlace snapshotPlace(const QString& database, const QString& chosenFolder = {});

// What was about to happen when a snapshot was taken.
enum class SnapshotReason {
    Unknown, // a snapshot without its record
    Opening, // the start of a usage period
    DeletingAutomobile,
    UndoingImport,
    Compaction,
    Restore, // the file as it was before another snapshot was restored over it
    Request, // asked for (drivetally-cli backup)
};

struct SnapshotOccasion {
    SnapshotOccasion(SnapshotReason why = SnapshotReason::Unknown, QString automobileName = {})
        : reason(why)
        , automobile(std::move(automobileName))
    { }
    SnapshotReason reason;
    QString automobile; // the automobile being deleted
};

// How the restore list names an occasion: "opening", "deleting "Blue Sedan"", "undoing an
// import", "compacting", "restoring a backup", "on request"; empty when it is not known.
QString occasionText(const SnapshotOccasion& occasion);

// What the program tells of a file's state without reading its rows: the file (device and
// inode), its size and time of change, and the engine's count of the saves made to it. Any
// save, and any other file put under the name, changes it.
struct FileIdentity {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 changedNs = 0;
    quint32 saves = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `db` is connected to. Call it inside a transaction of `db`, so
// that nobody saves to the file meanwhile; it is read through the engine's own handle, since
// opening the file beside the engine would drop the engine's locks on it.
FileIdentity fileIdentity(const Database& db);

struct Snapshot {
    QString path;
    QDateTime taken; // local time, as its name gives it
    qint64 bytes = 0;
    std::optional<qint64> automobiles; // none when they cannot be read
    std::optional<qint64> transactions; // fill-ups, maintenance and other expenses
    SnapshotOccasion occasion;
};

// The snapshots of `database` in `place`, newest first. Their counts come from their records;
// a snapshot without one is read for them. A missing folder has none.
std::vector<Snapshot> listSnapshots(const QString& database, const SnapshotPlace& place);

struct SnapshotOutcome {
    bool taken = false; // false: the newest snapshot already holds the file as it is
    Snapshot snapshot; // the new snapshot, or that newest one
};

// The points that taking a snapshot passes, in order.
enum class SnapshotStep {
    Copied, // the copy stands under a temporary name in the folder
    Checked, // the copy passed its check and is flushed to the disk
    Placed, // the copy has its name and its record
};

// Keeps a snapshot of the Drivetally database at `database` in `place` (made when missing),
// unless the newest snapshot (the one last taken) already holds the file exactly as it is:
// its identity has not changed since that snapshot was taken, or since the program last
// wrote only its own bookkeeping to it (see carrySnapshotIdentity). The copy is made by the engine
// under a temporary name in the folder, passes the engine's check of its pages, reaches the disk,
// and then takes a free name; its record follows. Then rotates the folder. Throws StoreError
// (a folder that cannot be made or written, a full disk, a file that cannot be read); nothing
// of the attempt is left then, and the database is never changed.
SnapshotOutcome takeSnapshot(const QString& database, const SnapshotPlace& place,
    const SnapshotOccasion& occasion, const QDateTime& now,
    const std::function<void(SnapshotStep)>& reached = {});

// Removes the snapshots of `database` that rotation does not keep: kept are the newest ten
// and, of each of the twelve calendar months up to that of `now`, the month's oldest one,
// and those in `protect` whatever they are. Files of other names in the folder are never
// touched.
void rotateSnapshots(const QString& database, const SnapshotPlace& place, const QDateTime& now,
    const QStringList& protect = {});

// For the program's own bookkeeping (a usage period begun or ended): `before`, the identity
// read inside the transaction that has just been committed on `db`, was that of a file the
// newest snapshot held exactly; then that snapshot still holds everything but the bookkeeping,
// and the file's new identity is noted with it. Nothing is noted when another save came in
// between. Never fails: without the note the next snapshot is simply taken.
void carrySnapshotIdentity(
    const Database& db, const SnapshotPlace& place, const FileIdentity& before);

// The points that a restore passes, in order.
enum class RestoreStep {
    Prepared, // a checked copy of the snapshot stands beside the database under a temporary name
    Kept, // the database as it was is kept as a snapshot
    Replaced, // the copy stands under the database's name
};

struct RestoreOutcome {
    std::optional<SnapshotOutcome> kept; // none when there was no file under the name
};

// Puts the snapshot at `snapshot` in the place of the database at `database`:
// 1. the snapshot must pass every check that opening makes (it is never changed itself);
// 2. the engine copies it to "<database>-restoring" beside the database, and the copy is
//    checked again;
// 3. the database, when there is one, must be a Drivetally database (an interrupted save is
//    first rolled back when that leaves a sound file), is held against other writers, and is
//    kept as a snapshot in `place` (rotation never removes the one being restored);
// 4. the copy, flushed to the disk, is renamed over the database, which so holds either the
//    old file or the restored one at every instant.
// Throws StoreError on any failure; the database is then as it was and the copy is gone.
RestoreOutcome restoreSnapshot(const QString& database, const SnapshotPlace& place,
    const QString& snapshot, const QDateTime& now,
    const std::function<void(RestoreStep)>& reached = {});
