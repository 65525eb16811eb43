#include "session/DatabaseSession.h"

#include "session/Backups.h"
#include "session/DatabaseConversion.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/JetConversion.h"
#include "store/KeyCounters.h"
#include "store/Schema.h"
#include "store/Snapshots.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using Icon = Prompts::Icon;

namespace SessionText {

QString couldNotOpen(const QString& path)
{
    return QStringLiteral("The database ") + path
        + QStringLiteral(" could not be opened successfully");
}

QString couldNotOpenBecause(const QString& path, const QString& reason)
{
    return couldNotOpen(path) + QStringLiteral(" because ") + reason + QLatin1Char('.');
}

QString readOnly(const QString& path)
{
    return QStringLiteral("The database ") + path
        + QStringLiteral(
            " is read-only, so nothing could be saved to it.  It was not opened.  Copy it "
            "to a folder where you can save files, or allow writing to it, and open "
            "it again.");
}

} // namespace SessionText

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

// Once per 30 days at most: the new row restarts the count.
void remindOfMaintenance(const Database& db, AppContext& ctx)
{
    const QVariant newest
        = db.scalar(QStringLiteral("SELECT CmpDate FROM USysLogCmp ORDER BY CmpDate DESC LIMIT 1"));
    if (newest.isNull())
        return;
    const QDate last = fromDbDate(newest.toString());
    if (!last.isValid() || last.daysTo(ctx.clock.today()) <= 30)
        return;
    db.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (?, 0)"),
        {toDbDateTime(ctx.clock.now())});
    ctx.prompts.inform(kMaintenanceReminder, Icon::Information);
}

// Opening another database ends the usage period of the one that was open.
void leaveCurrentDatabase(AppContext& ctx)
{
    if (!ctx.databaseOpen())
        return;
    if (ctx.beforeLeavingDatabase)
        ctx.beforeLeavingDatabase();
    EndUsage(ctx);
    ctx.CurrentDbPath.clear();
}

// The identity of the file before a write of the usage periods' own bookkeeping, so that a file
// the newest backup held before it still counts as held after it; none when it cannot be read.
std::optional<FileIdentity> identityBeforeBookkeeping(const Database& db)
{
    try {
        return fileIdentity(db);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void carryBackupIdentity(
    const AppContext& ctx, const Database& db, const std::optional<FileIdentity>& before)
{
    if (before)
        carrySnapshotIdentity(db, backupPlace(ctx.settings, ctx.CurrentDbPath), *before);
}

void startUsagePeriod(const Database& db, AppContext& ctx)
{
    ctx.CurrentUseKey = 0;
    Transaction transaction(db);
    const std::optional<FileIdentity> before = identityBeforeBookkeeping(db);
    const qint32 key = takeKey(db, KeyCounter::Use);
    db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)"),
        {key, toDbDateTime(ctx.clock.now())});
    transaction.commit();
    ctx.CurrentUseKey = key;
    carryBackupIdentity(ctx, db, before);
}

} // namespace

OpenOutcome OpenDatabase(AppContext& ctx)
{
    using Verdict = FileCheck::Verdict;
    const QString path = ctx.CurrentDbPath;
    ctx.backupFailureTold = false;
    const auto fail = [&](const QString& text, Icon icon, const QString& detail = {}) {
        ctx.CurrentDbPath.clear();
        ctx.CurrentUseKey = 0;
        ctx.prompts.inform(text, icon, detail);
        return OpenOutcome::Failed;
    };

    // A file of the old engine is offered for conversion when it is one of ours, and refused
    // for what it is otherwise.
    if (const std::optional<OldEngineFile> old = examineOldEngineFile(path)) {
        if (!old->convertible())
            return fail(SessionText::couldNotOpenBecause(
                            path, QStringLiteral("it is ") + old->description()),
                Icon::Information);
        if (keptFileBase(path).isEmpty() && old->holds == OldEngineFile::Holds::Version1x)
            return fail(versionNameError(path, old->version), Icon::None);
        if (keptFileBase(path).isEmpty())
            return fail(SessionText::couldNotOpenBecause(path,
                            QStringLiteral("it is %1, and its name has no extension, from which "
                                           "the name of the kept old file is made")
                                .arg(old->description())),
                Icon::Information);
        if (offerConversion(ctx, *old) == ConversionOffer::Declined)
            return OpenOutcome::Failed;
        return OpenOutcome::Converting;
    }
    // A database of an older version is offered for conversion before anything else reads it.
    if (const std::optional<double> old = version1xVersion(path)) {
        if (keptFileBase(path).isEmpty())
            return fail(versionNameError(path, *old), Icon::None);
        if (offerConversion(ctx, *old) == ConversionOffer::Declined)
            return OpenOutcome::Failed;
        return OpenOutcome::Converting;
    }

    OpenedFile opened = openForWork(path);
    const FileCheck& check = opened.check;
    switch (check.verdict) {
    case Verdict::Sound:
        break;
    case Verdict::ReadOnly:
        return fail(SessionText::readOnly(path), Icon::Information);
    case Verdict::NoVersionRecord:
        return fail(kVersionRecordMissing, Icon::Information);
    case Verdict::OtherVersion: // neither this version nor an older one we can convert
    case Verdict::CannotOpen: // not a Drivetally database at all
        return fail(SessionText::couldNotOpen(path), Icon::Information, check.detail);
    case Verdict::MissingTables:
    case Verdict::NewerVersion:
    case Verdict::NotOurSchema:
    case Verdict::OtherColumns:
    case Verdict::Damaged:
    case Verdict::InterruptedSave:
    case Verdict::WriteAheadLog:
        // One of ours, as its stamps say, that cannot be worked in: the user is told why.
        return fail(
            SessionText::couldNotOpenBecause(path, check.reason), Icon::Information, check.detail);
    }

    // The reminder is passed over when it fails: the database itself is sound.
    try {
        remindOfMaintenance(*opened.db, ctx);
    } catch (const StoreError&) { }
    // Without a usage period no save could be stamped: the database is not left half-open.
    try {
        startUsagePeriod(*opened.db, ctx);
    } catch (const StoreError& e) {
        return fail(
            SessionText::couldNotOpenBecause(path, e.reason()), Icon::Information, e.detail());
    }
    opened.db.reset();
    // The file as it was opened, before anything of this usage period's work is in it.
    KeepBackup(ctx, SnapshotReason::Opening);
    ctx.settings.setLastDbOpen(path);
    ctx.settings.addRecentFile(path);
    return OpenOutcome::Opened;
}

OpenOutcome OpenExistingDatabase(AppContext& ctx)
{
    const QString path = ctx.prompts.chooseOpenFile(QStringLiteral("Open Existing Database"));
    if (path.isEmpty())
        return OpenOutcome::Cancelled;
    return OpenDatabaseFile(ctx, path);
}

OpenOutcome OpenDatabaseFile(AppContext& ctx, const QString& path)
{
    leaveCurrentDatabase(ctx);
    ctx.CurrentDbPath = QDir::toNativeSeparators(path);
    return OpenDatabase(ctx);
}

QStringList RecentDatabases(AppContext& ctx)
{
    const QStringList kept = ctx.settings.recentFiles();
    QStringList there;
    for (const QString& path : kept) {
        if (QFileInfo(path).isFile())
            there << path;
    }
    if (there != kept)
        ctx.settings.setRecentFiles(there);
    return there;
}

OpenOutcome CreateNewDatabase(AppContext& ctx)
{
    const QString chosen = ctx.prompts.chooseSaveFile(QStringLiteral("Create New Database"));
    if (!(QString::compare(chosen, QStringLiteral(" ")) > 0))
        return OpenOutcome::Cancelled;
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());

    if (QFileInfo::exists(path)) {
        ctx.prompts.inform(kAlreadyExists, Icon::None);
        return OpenOutcome::Cancelled;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ctx.prompts.inform(kInvalidDrive, Icon::None);
        return OpenOutcome::Cancelled;
    }

    leaveCurrentDatabase(ctx);
    ctx.CurrentDbPath = path;
    try {
        createDatabaseFile(path, ctx.clock.now());
    } catch (const StoreError& e) {
        ctx.CurrentDbPath.clear();
        ctx.prompts.inform(kInvalidDrive, Icon::None, e.detail());
        return OpenOutcome::Failed;
    }

    ctx.settings.setLastDbOpen(path);
    return OpenDatabase(ctx);
}

void CloseDatabase(AppContext& ctx)
{
    if (ctx.databaseOpen() && ctx.beforeLeavingDatabase)
        ctx.beforeLeavingDatabase();
    EndUsage(ctx);
    ctx.CurrentDbPath.clear();
    ctx.CurrentUseKey = 0;
    ctx.settings.setLastDbOpen(QString());
}

void StartUsage(AppContext& ctx)
{
    ctx.CurrentUseKey = 0;
    startUsagePeriod(openDatabaseForWork(ctx.CurrentDbPath, WorkKind::Writing), ctx);
}

void EndUsage(AppContext& ctx)
{
    if (ctx.CurrentDbPath.isEmpty())
        return;
    try {
        const Database db = openDatabaseForWork(ctx.CurrentDbPath, WorkKind::Writing);
        Transaction transaction(db);
        const std::optional<FileIdentity> before = identityBeforeBookkeeping(db);
        db.exec(QStringLiteral("UPDATE USysLogUse SET UseDateEnd = ? WHERE UseKey = ?"),
            {toDbDateTime(ctx.clock.now()), ctx.CurrentUseKey});
        for (const char* table : {"RptChk", "RptMnt", "RptLn1", "RptLn2"})
            db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
        carryBackupIdentity(ctx, db, before);
    } catch (const StoreError&) {
        // Removed, locked or damaged while open: nothing more can be stamped.
    }
}

QString SetMainCaption(const QString& path)
{
    const qsizetype separator = lastPathSeparator(path);
    if (separator < 0)
        return programTitle();
    QString name = path.mid(separator + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return programTitle() + QStringLiteral(" - ") + name;
}
