#include "CraftedFiles.h"

#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace crafted {

namespace {

const QString kWipe
    = QStringLiteral("CREATE TRIGGER Wipe AFTER INSERT ON USysLogUse BEGIN DELETE FROM Log; END");

// Runs `work` in a child process that is killed by the work itself.
template <typename Work> void inKilledChild(Work work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) { }
        _exit(1); // the work did not get as far as its kill
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        throw std::runtime_error("the child was not killed half-way");
}

void killSelf()
{
    ::kill(::getpid(), SIGKILL);
}

// A journal that would bring the trigger back: made while the trigger is dropped from a copy
// that has it, then put beside the sound file.
void plantJournal(const QString& path)
{
    const QString bad = path + QStringLiteral(".bad");
    if (!QFile::copy(path, bad))
        throw std::runtime_error("cannot copy the file");
    Database::open(bad).exec(kWipe);
    inKilledChild([&] {
        Database db = Database::open(bad);
        // Without syncs the journal says it runs to its end, as a save's does once it has
        // been flushed.
        db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        Transaction transaction(db);
        db.exec(QStringLiteral("DROP TRIGGER Wipe"));
        killSelf();
    });
    if (!QFile::rename(bad + QStringLiteral("-journal"), path + QStringLiteral("-journal"))
        || !QFile::remove(bad))
        throw std::runtime_error("cannot place the journal");
}

} // namespace

void zeroRootPage(const QString& path, const QString& name)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        Database db = Database::open(path, Database::Access::ReadOnly);
        page
            = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name})
                  .toLongLong();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        throw std::runtime_error("cannot damage the file");
    f.write(QByteArray(int(pageSize), '\0'));
}

QStringList kinds()
{
    return {QStringLiteral("trigger"), QStringLiteral("work-table trigger"), QStringLiteral("view"),
        QStringLiteral("extra table"), QStringLiteral("extra index"),
        QStringLiteral("renamed column"), QStringLiteral("extra column"),
        QStringLiteral("column type"), QStringLiteral("newer version"),
        QStringLiteral("damaged page"), QStringLiteral("misfit value"),
        QStringLiteral("hot journal"), QStringLiteral("write-ahead log")};
}

void makeDatabase(const QString& path, const QDateTime& now)
{
    createDatabaseFile(path, now, [](const Database& db) {
        db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutProc, AutStrChk) "
                               "VALUES (1, 1, 'Blue Sedan', -1, 0)"));
        db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, "
                               "LogName, LogCost) VALUES (1, 1, 'Gas', 1, '2026-12-01', "
                               "'Corner Fuel', 30)"));
    });
}

QString make(const QString& path, const QString& kind, const QDateTime& now)
{
    makeDatabase(path, now);
    return craft(path, kind);
}

QString craft(const QString& path, const QString& kind)
{
    if (kind == QLatin1String("hot journal")) {
        plantJournal(path);
        return QStringLiteral("it holds the trigger Wipe, which Drivetally never makes");
    }
    if (kind == QLatin1String("damaged page")) {
        zeroRootPage(path, QStringLiteral("Log"));
        return QStringLiteral("the file is damaged");
    }
    if (kind == QLatin1String("misfit value")) {
        // Written past the engine's checks, as another program can: 60 characters in a field
        // of 50.
        Database db = Database::open(path);
        db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        db.exec(QStringLiteral("UPDATE Log SET LogName = ? WHERE LogKey = (SELECT min(LogKey) "
                               "FROM Log)"),
            {QString(60, QLatin1Char('n'))});
        return QStringLiteral("the file is damaged");
    }
    if (kind == QLatin1String("write-ahead log")) {
        // As another program leaves it: the log is folded back into the file when it closes,
        // which stays in that mode.
        {
            Database db = Database::open(path);
            if (db.scalar(QStringLiteral("PRAGMA journal_mode=WAL")).toString()
                != QLatin1String("wal"))
                throw std::runtime_error("cannot switch the file to write-ahead log mode");
            db.exec(QStringLiteral("UPDATE Opt SET OptLastUse = OptLastUse"));
        }
        return writeAheadLogProblem(path);
    }
    struct Change {
        const char* kind;
        const char* sql;
        const char* problem;
    };
    static const Change changes[] = {
        {"trigger", nullptr, "it holds the trigger Wipe, which Drivetally never makes"},
        {"work-table trigger",
            "CREATE TRIGGER wipe AFTER INSERT ON RptMnt BEGIN DELETE FROM Log; DELETE FROM Aut; "
            "END",
            "it holds the trigger wipe, which Drivetally never makes"},
        {"view", "CREATE VIEW Costs AS SELECT LogCost FROM Log",
            "it holds the view Costs, which Drivetally never makes"},
        {"extra table", "CREATE TABLE Notes (Body TEXT)",
            "it holds the table Notes, which is not one of Drivetally's"},
        {"extra index", "CREATE INDEX LogByName ON Log (LogName)",
            "it holds the index LogByName on Log, which is not one of Drivetally's"},
        {"renamed column", "ALTER TABLE Log RENAME COLUMN LogName TO LogNam",
            "the table Log has the column LogNam where Drivetally keeps LogName"},
        {"extra column", "ALTER TABLE Aut ADD COLUMN AutColor TEXT",
            "the table Aut has a column AutColor of its own"},
        {"column type", nullptr,
            "the column CmpYes of the table USysLogCmp holds another type of value than "
            "Drivetally's"},
        {"newer version", "PRAGMA user_version = 3",
            "it was made by a newer version of Drivetally"},
    };
    for (const Change& c : changes) {
        if (kind != QLatin1String(c.kind))
            continue;
        Database db = Database::open(path);
        if (kind == QLatin1String("trigger")) {
            db.exec(kWipe);
        } else if (kind == QLatin1String("column type")) {
            Transaction transaction(db);
            db.exec(QStringLiteral("DROP TABLE USysLogCmp"));
            db.exec(QStringLiteral("CREATE TABLE USysLogCmp (CmpDate TEXT, CmpYes TEXT)"));
            transaction.commit();
        } else {
            db.exec(QLatin1String(c.sql));
        }
        return QLatin1String(c.problem);
    }
    throw std::invalid_argument("no such kind of file: " + kind.toStdString());
}

QString writeAheadLogProblem(const QString& path)
{
    return QStringLiteral("it is kept in write-ahead log (WAL) mode, which Drivetally does not "
                          "use: part of it may lie in files beside it (sqlite3 %1 "
                          "\"PRAGMA journal_mode=DELETE\" makes it one file again)")
        .arg(path);
}

QString interruptedSaveProblem(const QString& path)
{
    return QStringLiteral("a save to it was interrupted and waits to be rolled back (opening it "
                          "in Drivetally, or drivetally-cli info %1, rolls it back)")
        .arg(path);
}

void interruptSave(const QString& path)
{
    inKilledChild([&] {
        Database db = Database::open(path);
        // A small cache: the engine writes pages into the file long before the commit.
        db.exec(QStringLiteral("PRAGMA cache_size = 4"));
        Transaction transaction(db);
        for (int key = 1000; key < 3000; ++key)
            db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, LogAut, LogName) VALUES "
                                   "(?, 'Oth', 1, ?)"),
                {key, QString(40, QLatin1Char('x'))});
        killSelf();
    });
}

void makeOtherProgramsDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("could not make another program's database");
        QSqlQuery(QStringLiteral("CREATE TABLE notes (text)"), db).exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(path);
}

QStringList refusedOutputKinds()
{
    return {QStringLiteral("the database"), QStringLiteral("a link to it"),
        QStringLiteral("a hard link to it"), QStringLiteral("another Drivetally database"),
        QStringLiteral("another program's database"), QStringLiteral("a folder"),
        QStringLiteral("/dev/full"), QStringLiteral("a file in an unwritable folder")};
}

QMap<QString, RefusedOutput> makeRefusedOutputs(
    const QString& database, const QString& ext, const QDateTime& now)
{
    const QDir dir = QFileInfo(database).absoluteDir();
    const auto at = [&](const char* stem) { return dir.filePath(QLatin1String(stem) + ext); };
    const QString underAnotherName
        = QStringLiteral("it is the database being worked on, %1, under another name")
              .arg(database);
    if (!QFile::link(database, at("link."))
        || ::link(
               QFile::encodeName(database).constData(), QFile::encodeName(at("hard.")).constData())
            != 0
        || !dir.mkdir(QStringLiteral("folder.") + ext) || !dir.mkdir(QStringLiteral("locked")))
        throw std::runtime_error("could not make the places of refused outputs");
    makeDatabase(at("other."), now);
    makeOtherProgramsDatabase(at("notes."));
    return {
        {QStringLiteral("the database"),
            {database, QStringLiteral("it is the database being worked on")}},
        {QStringLiteral("a link to it"), {at("link."), underAnotherName}},
        {QStringLiteral("a hard link to it"), {at("hard."), underAnotherName}},
        {QStringLiteral("another Drivetally database"),
            {at("other."), QStringLiteral("it is a Drivetally database")}},
        {QStringLiteral("another program's database"),
            {at("notes."), QStringLiteral("it is a database file")}},
        {QStringLiteral("a folder"), {at("folder."), QStringLiteral("it is a folder")}},
        {QStringLiteral("/dev/full"),
            {QStringLiteral("/dev/full"), QStringLiteral("No space left on device")}},
        {QStringLiteral("a file in an unwritable folder"),
            {at("locked/out."), QStringLiteral("Permission denied")}},
    };
}

void lockOutputFolder(const QString& database)
{
    const QDir dir = QFileInfo(database).absoluteDir();
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(database, QFileDevice::Permissions(0x6666));
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
}

QString shareReadOnly(const QString& path, ReadOnly what)
{
    using P = QFile::Permission;
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QDir above(folder);
    above.cdUp();
    const QString out = above.filePath(QStringLiteral("out"));
    const QFileDevice::Permissions readable
        = P::ReadOwner | P::ReadUser | P::ReadGroup | P::ReadOther;
    const QFileDevice::Permissions open
        = readable | P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther;
    const QFileDevice::Permissions anyoneWrites
        = open | P::WriteOwner | P::WriteUser | P::WriteGroup | P::WriteOther;
    const QFileDevice::Permissions anyoneWritesTheFile
        = readable | P::WriteOwner | P::WriteUser | P::WriteGroup | P::WriteOther;
    if (!QDir().mkpath(out) || !QFile::setPermissions(out, anyoneWrites)
        || !QFile::setPermissions(path, what == ReadOnly::Folder ? anyoneWritesTheFile : readable)
        || !QFile::setPermissions(folder, what == ReadOnly::File ? anyoneWrites : open)
        || !QFile::setPermissions(above.path(), open | P::WriteOwner | P::WriteUser))
        throw std::runtime_error("cannot share the file read-only");
    return out;
}

QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> bytes;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            bytes.insert(name, f.readAll());
    }
    return bytes;
}

} // namespace crafted
