#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A file the program works in under a name of its own (a new database being built, a copy
// being made), marked as the program's by a lock it holds for as long as it works in it. The
// system lets the lock go when the process ends, however it ends: a file of that name that
// nobody holds is what an interrupted run left, and the next run removes it.
class HeldFile {
public:
    // Makes `path`, under which nothing may stand, and holds it. A database file is removed
    // with the engine's journal beside it. Throws StoreError.
    enum class Contents { Database, Plain };
    static HeldFile make(
        const QString& path, const QString& doing, Contents contents = Contents::Database);
    // Takes hold of the file an interrupted run left under `path`: no value when nothing is
    // there. Throws StoreError, saying `whenHeld`, when a running program holds it, and when it
    // is not a plain file.
    static std::optional<HeldFile> claimLeftover(const QString& path, const QString& doing,
        const QString& whenHeld, Contents contents = Contents::Database);

    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&&) = delete;
    HeldFile(const HeldFile&) = delete;
    ~HeldFile();

    const QString& path() const { return m_path; }
    int descriptor() const { return m_fd; }
    // The first `bytes` bytes of the file.
    QByteArray head(int bytes) const;
    // Whether `path` still names the held file.
    bool stillNamed() const;

    // Removes the file (and the engine's journal beside a database) now; the destructor does
    // it quietly for a file made here and not kept. Only the file held is removed, never one
    // that has taken its name since. Returns 0, or the error number of what stays.
    int tryRemove();
    // The file has been given another name, or is to stay: it is let go, not removed.
    void keep() { m_removeAtEnd = false; }

private:
    HeldFile(QString path, int fd);

    QString m_path;
    int m_fd = -1;
    bool m_removeAtEnd = false; // a file we made, until it is kept; never a leftover claimed
    bool m_withJournal = true;
};

// Removes what an interrupted run left under `path`, a name only the program uses: a database
// file with its journal (refused, as not one the program made, when it is neither empty, nor an
// SQLite file, nor one the engine was stopped writing from empty), or a plain file whatever it
// holds. Refuses (StoreError) what a running program holds, saying `whenHeld`.
void removeLeftover(const QString& path, const QString& doing, const QString& whenHeld,
    HeldFile::Contents contents = HeldFile::Contents::Database);
