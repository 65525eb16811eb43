#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Database files that carry the program's stamps but must not be worked in, each made from a
// new database holding one automobile and one fill-up, and files with an interrupted save.
namespace crafted {

// "trigger", "view", "extra table", "extra index", "renamed column", "extra column",
// "column type", "newer version", "damaged page", "hot journal".
QStringList kinds();

// Makes a file of that kind at `path` and returns the problem a check of it finds first (for
// "hot journal": the problem of what rolling it back would leave).
QString make(const QString& path, const QString& kind, const QDateTime& now);

// A database at `path` with one automobile and one fill-up.
void makeDatabase(const QString& path, const QDateTime& now);

// Zeroes the first page of a table or an index: the file opens, but the engine's checks find
// the damage.
void zeroRootPage(const QString& path, const QString& name);

// Interrupts a save to the database at `path`: a child process writes many rows in one
// transaction, enough for the engine to write some of them into the file, and is killed before
// it commits. Leaves the engine's journal beside the file.
void interruptSave(const QString& path);

// The bytes of the file and of every file beside it, by name: what a refusal must leave as it
// was.
QMap<QString, QByteArray> folderBytes(const QString& folder);

} // namespace crafted
