#pragma once

#include "store/JetReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The files of the old engine in tests/files/jet (see its README), and what a test needs to
// use them: writable copies, the reader's copy of what a file holds for a test to change, and
// a stamp of a file to prove that nothing wrote to it.

inline QString jetFixture(const QString& name)
{
    return QDir(QStringLiteral(DRIVETALLY_TEST_FILES)).filePath(QStringLiteral("jet/") + name);
}

// A copy of the fixture `name` under `to`, writable as a user's own file is.
inline QString copyJetFixture(const QString& name, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(jetFixture(name), to))
        return {};
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return to;
}

// What the reader copies of the file at `path` (the rows of `tables`), written to `to`, as the
// conversion reads it; jet::Snapshot::openCopy opens it again once a test has changed it.
inline bool writeReaderCopy(const QString& path, const QString& to, const QStringList& tables)
{
    QProcess reader;
    reader.start(jet::readerProgram(), QStringList {path, to} + tables);
    return reader.waitForFinished(60000) && reader.exitStatus() == QProcess::NormalExit
        && reader.exitCode() == 0;
}

// A file's bytes and the time it was last written: equal stamps say that nothing wrote to it.
struct FileStamp {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stampOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll(), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}
