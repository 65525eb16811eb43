#pragma once

#include <QString>
#include <memory>
#include <optional>

class QIODevice;

// A file the user names as an output (a report's PDF, a graph's picture, an export's CSV).
// It never lands on a database, and it is never left half-written under its name:
//
// - Refused: a folder; the `database` being worked on, however it is named (a link,
//   another hard link: the same device and inode), or its journal's name; any existing file
//   that is a database (ours, another SQLite file, a file of the old engine, a journal); a
//   disk; a file that cannot be read to tell.
// - A plain file is written to a temporary file in the same folder and takes the name only
//   once everything written reached it; a failure leaves whatever was under the name as it
//   was.
// - A device or a pipe (/dev/stdout, a terminal, /dev/full) cannot be replaced and holds no
//   half-written file, so it is written straight, and a failed write fails.
//
// Writers write through device(); the first failure of the disk is kept with the system's
// reason ("No space left on device"), later writes fail, and commit() refuses.
class OutputFile {
public:
    OutputFile(const QString& path, const QString& database);
    ~OutputFile(); // an output not committed is discarded
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and opens it for writing; false with failure() set.
    bool open();
    // Where the writer writes, once open.
    QIODevice& device();
    // Gives the file its name when all of it was written; false with failure() set.
    bool commit();
    // Leaves the target as it was.
    void discard();

    // Why nothing was written, in words that fit after "could not write FILE: "; once a write
    // failed, already before commit(). Empty while all is well.
    QString failure() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Why `path` may not be written as an output (see OutputFile), or nothing when it may.
std::optional<QString> outputRefusal(const QString& path, const QString& database);

// Whether a name the user gave may have the ending of the output's kind added (".png"): when
// nothing is there yet, or a plain file. A device, a pipe or a link (/dev/stdout) is written
// as it is named.
bool takesOutputEnding(const QString& path);

// Writes `bytes` as the output file at `path`; the reason when it was not written.
std::optional<QString> writeOutputFile(
    const QString& path, const QString& database, const QByteArray& bytes);
