#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Database files that carry the program's stamps but must not be worked in, each made from a
// new database holding one automobile and one fill-up, and files with an interrupted save.
namespace crafted {

// "trigger", "work-table trigger" (one that empties the household when a report fills its
// work table), "view", "extra table", "extra index", "renamed column", "extra column",
// "column type", "newer version", "damaged page", "misfit value" (a text longer than its
// field), "hot journal", "write-ahead log".
QStringList kinds();

// Makes a file of that kind at `path` and returns the problem a check of it finds first (for
// "hot journal": the problem of what rolling it back would leave).
QString make(const QString& path, const QString& kind, const QDateTime& now);
// Makes the database at `path` into a file of that kind, likewise.
QString craft(const QString& path, const QString& kind);

// What the checks say of a file in write-ahead log mode, and of one beside which a save waits
// to be rolled back.
QString writeAheadLogProblem(const QString& path);
QString interruptedSaveProblem(const QString& path);

// A database at `path` with one automobile and one fill-up.
void makeDatabase(const QString& path, const QDateTime& now);

// Zeroes the first page of a table or an index: the file opens, but the engine's checks find
// the damage.
void zeroRootPage(const QString& path, const QString& name);

// Interrupts a save to the database at `path`: a child process writes many rows in one
// transaction, enough for the engine to write some of them into the file, and is killed before
// it commits. Leaves the engine's journal beside the file.
void interruptSave(const QString& path);

// A database of another program at `path`: the engine's header, none of our stamps.
void makeOtherProgramsDatabase(const QString& path);

// A place an output file must not be written to, and the reason the writers give.
struct RefusedOutput {
    QString path;
    QString reason; // in the words of store/OutputFile.h
};

// "the database", "a link to it", "a hard link to it", "another Drivetally database",
// "another program's database", "a folder", "/dev/full", "a file in an unwritable folder".
QStringList refusedOutputKinds();

// Makes every place of refusedOutputKinds() beside `database` (which must exist), each name
// ending in ".ext" so that no writer adds an ending of its own: links to the database,
// another database of ours and one of another program, a folder, and the empty folder
// "locked" (made unwritable by the caller, which must write in it as an ordinary user).
QMap<QString, RefusedOutput> makeRefusedOutputs(
    const QString& database, const QString& ext, const QDateTime& now);

// Readies the places of makeRefusedOutputs for a write as an ordinary user (root may write
// anything): the database and its folder open to everyone, the folder "locked" to nobody.
void lockOutputFolder(const QString& database);

// Makes the database at `path`, or its folder, or both, read-only for everyone (the other
// writable by anyone), the folder above it open to every user, and a folder "out" beside that
// folder in which anyone may write (for the outputs of a command run as an ordinary user).
// Returns the path of "out".
enum class ReadOnly { File, Folder, Both };
QString shareReadOnly(const QString& path, ReadOnly what = ReadOnly::Both);

// The bytes of the file and of every file beside it, by name: what a refusal must leave as it
// was.
QMap<QString, QByteArray> folderBytes(const QString& folder);

} // namespace crafted
