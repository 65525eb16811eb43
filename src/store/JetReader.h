#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
class QTemporaryDir;

// Database files of the old engine: Jet 3 (Access 95 and 97) and Jet 4 (Access 2000 to 2003),
// the .MDB files that households kept before Drivetally. They are read through mdbtools'
// library in a process of its own (drivetally-jet-reader, beside the program), which opens
// the file read only and copies what it holds into a private file of our engine; nothing here
// ever writes to a file of the old engine.
namespace jet {

enum class Engine {
    Jet3,
    Jet4,
    Later, // the ACE engine of Access 2007 and newer (.accdb), which Drivetally does not read
};

// "Jet 3", "Jet 4", "ACE".
QString engineName(Engine engine);

// The engine whose header the file at `path` starts with; no value for any other file. Reads
// the first page's first bytes only.
std::optional<Engine> engineOf(const QString& path);

// A column's type as the old engine keeps it.
enum class Type {
    YesNo,
    Byte,
    Integer,
    Long,
    Currency,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Numeric,
    Other
};

struct Column {
    QString name;
    Type type = Type::Other;
    int size = 0; // Text: the most characters it takes
};

struct Table {
    QString name; // as the file spells it
    std::vector<Column> columns;
    qint64 storedRows = 0; // as the table's definition counts them
    bool read = false; // whether its rows were asked for
    qint64 rowsRead = 0;

    const Column* column(const QString& name) const; // any case
};

// What one read of a file found: its engine, its tables with their columns, and the rows of
// the tables asked for, each in a table of the same name and columns on handle(): whole
// numbers as integers; Single, Double, Currency and Numeric as reals; Date/Time as ISO text,
// "YYYY-MM-DD" at midnight and "YYYY-MM-DD HH:MM:SS" otherwise; Yes/No as -1 and 0 (a Yes/No
// is never null in the old engine); Text and Memo as text, an empty one as null (the old
// engine's files keep no difference the library can see); other types as null. A value that
// is none of those (a date outside the calendar, a number that is not finite) is a text that
// is neither a date nor a number.
class Snapshot {
public:
    // Reads the file at `path` with the rows of the tables named (any case; a name the file
    // lacks is passed over). Throws StoreError: NotADatabase for a file that is not one of Jet 3
    // or Jet 4, Damaged for one that cannot be read to the end (a table holding fewer rows than
    // its definition counts, a page that cannot be read, the reader stopping on it).
    static Snapshot read(const QString& path, const QStringList& tables = {});
    // A copy that the reader made before, under `copyPath`, such as one a test has changed.
    static Snapshot openCopy(const QString& copyPath);

    Snapshot(Snapshot&& other) noexcept;
    Snapshot& operator=(Snapshot&&) = delete;
    Snapshot(const Snapshot&) = delete;
    ~Snapshot();

    Engine engine() const { return m_engine; }
    const std::vector<Table>& tables() const { return m_tables; }
    const Table* table(const QString& name) const; // any case
    // The private file the rows were copied into, opened read only.
    sqlite3* handle() const { return m_db; }

private:
    Snapshot() = default;
    void load(const QString& copyPath, const QString& doing);

    Engine m_engine = Engine::Jet4;
    std::vector<Table> m_tables;
    std::unique_ptr<QTemporaryDir> m_folder;
    sqlite3* m_db = nullptr;
};

// The reader program, beside the running one (or, for drivetally-cli in bin/, with the program
// in lib/drivetally).
QString readerProgram();

} // namespace jet
