/*
 * Moves the program between database files by way of the path and usage key held in AppContext;
 * each task opens its own connection and closes it again, so none stays open between calls.
 * OpenExistingDatabase and CreateNewDatabase settle the user's choice first, then end the usage of
 * the current database, set CurrentDbPath and finish in OpenDatabase, which checks the file at
 * that path and calls StartUsage. EndUsage needs the path and key that StartUsage worked with, so
 * it has to run before either is cleared. A StoreError becomes a message or is passed over here,
 * except in createDatabaseFile and StartUsage, which throw to their callers.
 */
#include "store/DatabaseFiles.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/CrtDB.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using Icon = Prompts::Icon;

namespace DatabaseFilesText {

QString couldNotOpen(const QString& path)
{
    return QStringLiteral("The database ") + path
        + QStringLiteral(" could not be opened successfully");
}

QString readOnly(const QString& path)
{
    return QStringLiteral("The database ") + path
        + QStringLiteral(
            " is read-only, so nothing could be saved to it.  It was not opened.  Copy it "
            "to a folder where you can save files, or allow writing to it, and open "
            "it again.");
}

QString conversionNotAvailable(const QString& path, double version)
{
    return QStringLiteral(
               "The version of the database does not match this program version (Program "
               "version - 2.0, Database version - ")
        + formatPattern(version, QStringLiteral("0.0"))
        + QStringLiteral(").  Converting databases of older versions is not available yet, so the "
                         "database ")
        + path + QStringLiteral(" was not opened and has been left as it was.");
}

} // namespace DatabaseFilesText

namespace {

const QString kVersionRecordMissing
    = QStringLiteral("Database check error.  Database version record not found.");
const QString kAlreadyExists = QStringLiteral(
    "New Database already exists.  The database creation process cannot replace that file.");
const QString kInvalidDrive
    = QStringLiteral("The drive or directory you typed in was not valid.  Please type in a valid "
                     "drive and directory structure.");
const QString kMaintenanceReminder = QStringLiteral(
    "It has been longer than 30 days since this database has had database maintenance performed "
    "on it.  By performing database maintenance, it will defragment the database to maximize the "
    "speed of data access.  I recommend doing it every 2 weeks to keep the program as fast as "
    "possible.");

QString versionNameError(const QString& path, double version)
{
    return QStringLiteral(
               "The version of the database does not match this program version (Program "
               "version - 2.0, Database version - ")
        + numberToText(version)
        + QStringLiteral(
            ").  An error has occured trying to verify the database name, please Email "
            "me this path (")
        + path + QStringLiteral(") so that I can tell you what is wrong with the name.");
}

// The separators that may end the folder part of a path: "/" always (Qt's own form), and
// the platform's own.
qsizetype lastSeparator(const QString& path)
{
    // lastIndexOf gives -1 for a separator that is absent, so the larger value is the last one of
    // either kind, or -1 when there is none. On Windows "C:/Data\cars.mdb" gives 2 and 7, hence 7.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
}

// Looks for the tables by name only, not at their columns. It may throw StoreError, so the caller
// keeps it inside a try block.
bool hasEveryTable(const Database& db)
{
    for (const schema::Table& t : schema::tables()) {
        if (!db.hasTable(QLatin1String(t.name)))
            return false;
    }
    return true;
}

// Once per 30 days at most: the new row restarts the count.
void remindOfMaintenance(const Database& db, AppContext& ctx)
{
    const QVariant newest
        = db.scalar(QStringLiteral("SELECT CmpDate FROM USysLogCmp ORDER BY CmpDate DESC LIMIT 1"));
    // No row, or a newest row without a date, means there is nothing to count from, so no reminder
    // is given.
    if (newest.isNull())
        return;
    const QDate last = fromDbDate(newest.toString());
    // Exactly 30 days is still silent and 31 brings the reminder. A date in the future gives a
    // negative count and is silent too.
    if (!last.isValid() || last.daysTo(ctx.clock.today()) <= 30)
        return;
    // The row is written before the message: if the insert throws, the reminder is not shown, and
    // OpenDatabase goes on without it.
    db.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (?, 0)"),
        {toDbDateTime(ctx.clock.now())});
    ctx.prompts.inform(kMaintenanceReminder, Icon::Information);
}

// Opening another database ends the usage period of the one that was open.
void leaveCurrentDatabase(AppContext& ctx)
{
    if (!ctx.databaseOpen())
        return;
    // The hook runs while CurrentDbPath still names the old database, so it can still work on it.
    // EndUsage needs the path as well, which is why clearing comes last.
    if (ctx.beforeLeavingDatabase)
        ctx.beforeLeavingDatabase();
    EndUsage(ctx);
    ctx.CurrentDbPath.clear();
}

} // namespace

OpenOutcome OpenDatabase(AppContext& ctx)
{
    // A copy, because fail clears CurrentDbPath while the path is still needed here.
    const QString path = ctx.CurrentDbPath;
    // Common end of every refusal. The path is cleared before the message, so no database counts
    // as current while the user reads it. Callers drop the connection first, so the file is not
    // held open meanwhile either.
    const auto fail = [&](const QString& text, Icon icon) {
        ctx.CurrentDbPath.clear();
        ctx.prompts.inform(text, icon);
        return OpenOutcome::Failed;
    };

    std::optional<Database> db;
    QVariant version;
    bool versionFound = false;
    try {
        db.emplace(Database::open(path));
        QSqlQuery q = db->query(
            QStringLiteral("SELECT OptDBVers FROM Opt WHERE OptKey = ?"), {schema::kVersionKey});
        versionFound = q.next();
        if (versionFound)
            version = q.value(0);
    } catch (const StoreError& e) {
        db.reset();
        // Read-only has its own text because the user can cure it by copying the file. Other
        // kinds, including a failure of the version query, get the general text.
        if (e.kind() == StoreError::Kind::ReadOnly)
            return fail(DatabaseFilesText::readOnly(path), Icon::Information);
        return fail(DatabaseFilesText::couldNotOpen(path), Icon::Information);
    }

    if (!versionFound) {
        db.reset();
        return fail(kVersionRecordMissing, Icon::Information);
    }

    // A null version converts to 0, so it is tested separately below and shows as 0 in the
    // message. The comparison is exact, with no tolerance.
    const double storedVersion = version.toDouble();
    if (version.isNull() || storedVersion != schema::kDatabaseVersion) {
        db.reset();
        // An empty base means that the file name has no extension to replace, which gets a message
        // about the name: "C:\Data\cars" ends here, while "C:\Data\cars.mdb" gets the text on
        // conversion.
        if (keptFileBase(path).isEmpty())
            return fail(versionNameError(path, storedVersion), Icon::None);
        return fail(
            DatabaseFilesText::conversionNotAvailable(path, storedVersion), Icon::Information);
    }

    try {
        if (!hasEveryTable(*db)) {
            db.reset();
            return fail(DatabaseFilesText::couldNotOpen(path), Icon::Information);
        }
    } catch (const StoreError&) {
        db.reset();
        return fail(DatabaseFilesText::couldNotOpen(path), Icon::Information);
    }

    // From here on a step that fails is passed over: the database itself is sound.
    ctx.settings.setLastDbOpen(path);
    try {
        // Files made before the program's own indexes existed get them once.
        for (const QString& sql : schema::speedIndexStatements())
            db->exec(sql);
    } catch (const StoreError&) { }
    // Each step has its own try block, so that a failure in one does not skip those after it.
    try {
        remindOfMaintenance(*db, ctx);
    } catch (const StoreError&) { }
    // StartUsage opens a connection of its own, so this one is given up first.
    db.reset();
    // If StartUsage fails, the key stays 0 and not that of the database that was open before.
    ctx.CurrentUseKey = 0;
    try {
        StartUsage(ctx);
    } catch (const StoreError&) { }
    return OpenOutcome::Opened;
}

OpenOutcome OpenExistingDatabase(AppContext& ctx)
{
    const QString path = ctx.prompts.chooseOpenFile(QStringLiteral("Open Existing Database"));
    // Cancelling returns before anything is left, so the current database stays open.
    if (path.isEmpty())
        return OpenOutcome::Cancelled;
    leaveCurrentDatabase(ctx);
    ctx.CurrentDbPath = QDir::toNativeSeparators(path);
    return OpenDatabase(ctx);
}

OpenOutcome CreateNewDatabase(AppContext& ctx)
{
    const QString chosen = ctx.prompts.chooseSaveFile(QStringLiteral("Create New Database"));
    // True for an empty choice, which sorts before " ", and for a single space, which compares
    // equal. A path such as "C:\cars.mdb" sorts after it and goes on.
    if (!(QString::compare(chosen, QStringLiteral(" ")) > 0))
        return OpenOutcome::Cancelled;
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());

    // This check and the making of the folder come before leaveCurrentDatabase, so a refusal keeps
    // the current database open. createDatabaseFile repeats both because it can be called on its
    // own.
    if (QFileInfo::exists(path)) {
        ctx.prompts.inform(kAlreadyExists, Icon::None);
        return OpenOutcome::Cancelled;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ctx.prompts.inform(kInvalidDrive, Icon::None);
        return OpenOutcome::Cancelled;
    }

    leaveCurrentDatabase(ctx);
    // Set ahead of the file's creation, so the handler below has to clear it again.
    ctx.CurrentDbPath = path;
    try {
        createDatabaseFile(path, ctx.clock.now());
    } catch (const StoreError&) {
        ctx.CurrentDbPath.clear();
        ctx.prompts.inform(kInvalidDrive, Icon::None);
        return OpenOutcome::Failed;
    }

    ctx.settings.setLastDbOpen(path);
    return OpenDatabase(ctx);
}

void createDatabaseFile(const QString& path, const QDateTime& now)
{
    const QString doing = QStringLiteral("Creating %1").arg(path);
    if (QFileInfo::exists(path))
        throw StoreError(
            StoreError::Kind::Engine, doing, QStringLiteral("the file already exists"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StoreError(
            StoreError::Kind::Engine, doing, QStringLiteral("the folder cannot be made"));
    try {
        // The connection and the transaction live inside the try block, so both are gone before
        // the handler deletes the file; Windows does not normally delete a file that is still
        // open.
        Database db = Database::createNew(path);
        Transaction transaction(db);
        CrtDB::createNewDatabaseSchema(db, now);
        transaction.commit();
    } catch (const StoreError&) {
        // Nothing stood under this name before: remove what we made, so that a broken file
        // does not sit under the user's chosen name.
        QFile::remove(path);
        // SQLite finds a rollback journal by the database's name. One left here could be applied
        // to a later database of the same name.
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

void CloseDatabase(AppContext& ctx)
{
    if (ctx.databaseOpen() && ctx.beforeLeavingDatabase)
        ctx.beforeLeavingDatabase();
    // EndUsage returns by itself when no path is set, so closing with nothing open is harmless. It
    // must come before the two resets below, since it reads both values.
    EndUsage(ctx);
    ctx.CurrentDbPath.clear();
    ctx.CurrentUseKey = 0;
    ctx.settings.setLastDbOpen(QString());
}

void StartUsage(AppContext& ctx)
{
    Database db = Database::open(ctx.CurrentDbPath);
    Transaction transaction(db);
    // The key is taken and its row inserted in one transaction, so the counter and the log move
    // together.
    const qint32 key = takeKey(db, KeyCounter::Use);
    db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)"),
        {key, toDbDateTime(ctx.clock.now())});
    transaction.commit();
    // Set only after the commit, so the key does not name a row that was not saved.
    ctx.CurrentUseKey = key;
}

void EndUsage(AppContext& ctx)
{
    if (ctx.CurrentDbPath.isEmpty())
        return;
    try {
        Database db = Database::open(ctx.CurrentDbPath);
        Transaction transaction(db);
        // When no row has the key, for instance because StartUsage failed, this changes nothing
        // and the report tables are still emptied.
        db.exec(QStringLiteral("UPDATE USysLogUse SET UseDateEnd = ? WHERE UseKey = ?"),
            {toDbDateTime(ctx.clock.now()), ctx.CurrentUseKey});
        // SQL cannot bind a table name as a parameter, so the names are joined in from this fixed
        // list.
        for (const char* table : {"RptChk", "RptMnt", "RptLn1", "RptLn2"})
            db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
    } catch (const StoreError&) {
        // Removed, locked or damaged while open: nothing more can be stamped.
    }
}

// Returns the caption and sets nothing itself. The name is cut at its first dot, not its last:
// "C:\Data\cars.2020.mdb" gives "cars". A path without a separator, the empty one included, gives
// the bare program title.
QString SetMainCaption(const QString& path)
{
    const qsizetype separator = lastSeparator(path);
    if (separator < 0)
        return programTitle();
    QString name = path.mid(separator + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return programTitle() + QStringLiteral(" - ") + name;
}

QString keptFileBase(const QString& path)
{
    if (path.right(4).toUpper() == QStringLiteral(".MDB"))
        return path.chopped(4);
    // Only a "." of the file name itself counts: one in a folder's name would put the kept
    // file in another folder under a made-up name.
    const qsizetype nameStart = lastSeparator(path) + 1;
    // Runs backwards to the start of the file name, but never below index 2. "cars.db" has its dot
    // at 4 and gives "cars"; "a.db" has it at 1 and gives an empty result. For "C:\Data.old\cars"
    // the name starts at 12, so the folder's dot at 7 is not reached. The index is signed, so an
    // empty path starts at -1 and skips the loop.
    for (qsizetype i = path.size() - 1; i >= std::max<qsizetype>(2, nameStart); --i) {
        if (path[i] == QLatin1Char('.'))
            return path.left(i);
    }
    return {};
}

QString keptFileName(const QString& base)
{
    // With .v10 and .001 taken, the first turn finds nothing and the second returns .002. The .v10
    // name is looked at again in each turn. No file is made, so the name is free only as of this
    // look.
    for (int counter = 1;; ++counter) {
        const QString v10 = base + QStringLiteral(".v10");
        if (!QFileInfo::exists(v10))
            return v10;
        const QString numbered
            = base + QLatin1Char('.') + formatPattern(counter, QStringLiteral("000"));
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
}
