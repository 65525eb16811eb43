#include "store/DatabaseFile.h"

#include "common/Format.h"
#include "store/CrtDB.h"
#include "store/Database.h"
#include "store/FileExamination.h"
#include "store/FileReplacement.h"
#include "store/HeldFile.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <limits>
#include <optional>

namespace {

using Verdict = FileCheck::Verdict;

// The temporary file a new database is built in, beside the name it will take. It is held
// while it is built, so that another attempt at the same name never takes it for a leftover;
// a leftover of an interrupted attempt is removed before a new one is made. Until it has its
// name it is removed with its journal, whatever way the building ends.
HeldFile makeNewFile(const QString& target, const QString& doing)
{
    const QString path = target + QStringLiteral("-creating");
    removeLeftover(
        path, doing, QStringLiteral("another program is making a database of that name"));
    return HeldFile::make(path, doing);
}

// Rows of an automobile that is gone (LogAut, CatAut, InsKey, RecKey name no automobile):
// an interrupted add of an automobile writes them before the automobile itself. The vehicle
// screen adds an automobile the same way while it is open, but opening happens only after
// every open screen has given up its unsaved work (an automobile being added is removed with
// it), so no row of a screen's unsaved work is taken for one of these.
void removeOrphanRows(const Database& db)
{
    QSet<qint64> automobiles;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT AutKey FROM Aut"));
        while (q.next())
            automobiles.insert(q.value(0).toLongLong());
        q.finish();
    }
    // Where the key has an index, its keys are read one distinct key at a time: as many
    // reads as automobiles, not as rows. The names are our own.
    static const char* const byIndex[][2]
        = {{"Log", "LogAut"}, {"AutCat", "CatAut"}, {"AutIns", "InsKey"}, {"AutRec", "RecKey"}};
    for (const auto& [table, column] : byIndex) {
        QSqlQuery next
            = db.prepare(QStringLiteral("SELECT min(%2) FROM %1 WHERE %2 > ?").arg(table, column));
        QVariantList gone;
        QVariant key = std::numeric_limits<qint64>::min();
        for (;;) {
            Database::run(next, {key}, QStringLiteral("Reading %1").arg(table));
            key = next.next() ? next.value(0) : QVariant();
            next.finish();
            if (key.isNull())
                break;
            if (!automobiles.contains(key.toLongLong()))
                gone.append(key);
        }
        const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column);
        for (const QVariant& k : gone)
            db.exec(remove, {k});
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL").arg(table, column));
    }
    db.exec(QStringLiteral(
        "DELETE FROM LogCat WHERE NOT EXISTS (SELECT 1 FROM Aut WHERE AutKey = LogCat.CatAut)"));
}

// Whether the program could save to the file: the file and its folder (which holds the
// journal while a save is written) can be written to.
bool writable(const QString& path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

} // namespace

void FileCheck::add(Verdict problemVerdict, const QString& problem)
{
    if (problems.isEmpty()) {
        verdict = problemVerdict;
        reason = problem;
    }
    problems.append(problem);
}

void FileCheck::addDetail(const QString& engineWords)
{
    if (engineWords.isEmpty())
        return;
    if (!detail.isEmpty())
        detail += QLatin1Char('\n');
    detail += engineWords;
}

qsizetype lastPathSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
}

void createDatabaseFile(const QString& path, const QDateTime& now,
    const std::function<void(const Database&)>& fill,
    const std::function<void(CreationStep)>& reached)
{
    const auto pass = [&](CreationStep step) {
        if (reached)
            reached(step);
    };
    const QString doing = QStringLiteral("Creating %1").arg(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw StoreError(
            StoreError::Kind::Engine, doing, QStringLiteral("the file already exists"));
    // The engine would take it for the journal of the new file and play it back into it.
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the journal %1 of an earlier database of that name is in the folder")
                .arg(journal));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StoreError(
            StoreError::Kind::Engine, doing, QStringLiteral("the folder cannot be made"));

    HeldFile made = makeNewFile(path, doing);
    pass(CreationStep::Started);
    {
        Database db = Database::openMade(made.path());
        {
            Transaction transaction(db);
            CrtDB::createNewDatabaseSchema(db, now);
            transaction.commit();
        }
        if (fill)
            fill(db);
    }
    fileReplacement::syncFile(made.path(), doing);
    pass(CreationStep::Built);
    fileReplacement::placeNewFile(made.path(), path, doing);
    made.keep();
    pass(CreationStep::Placed);
}

bool hasInterruptedSave(const QString& path)
{
    // The engine's journal header; a journal it has finished with is removed or zeroed.
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    QFile journal(path + QStringLiteral("-journal"));
    return journal.open(QIODevice::ReadOnly) && journal.read(magic.size()) == magic;
}

bool inWriteAheadLogMode(const QString& path)
{
    return Database::inWriteAheadLogMode(path);
}

namespace {

// What stands in the way before any connection is made: a file the engine would open only
// with files of its own beside it, and a save that waits to be rolled back (checked on a
// private copy). No value when neither is there.
std::optional<FileCheck> checkBeforeOpening(const QString& path)
{
    if (Database::inWriteAheadLogMode(path)) {
        FileCheck check;
        check.add(Verdict::WriteAheadLog,
            QStringLiteral("it is kept in write-ahead log (WAL) mode, which Drivetally does not "
                           "use: part of it may lie in files beside it (sqlite3 %1 "
                           "\"PRAGMA journal_mode=DELETE\" makes it one file again)")
                .arg(QDir::toNativeSeparators(path)));
        return check;
    }
    if (!hasInterruptedSave(path))
        return std::nullopt;
    FileCheck check;
    check.add(Verdict::InterruptedSave,
        QStringLiteral("a save to it was interrupted and waits to be rolled back (opening it "
                       "in Drivetally, or drivetally-cli info %1, rolls it back)")
            .arg(QDir::toNativeSeparators(path)));
    const FileCheck after = examineRolledBackCopy(path);
    for (const QString& problem : after.problems)
        check.add(after.verdict, problem);
    check.addDetail(after.detail);
    check.version = after.version;
    return check;
}

// The connection the checks look at a file through, changing nothing. The engine tests the
// columns' conditions in its page check only on a connection that may write, so a file that
// may be written is looked at through one that is kept from writing; one that may not through
// a read-only connection, on which examineDatabase tests the values itself.
Database examiningConnection(const QString& path)
{
    if (!writable(path))
        return Database::open(path, Database::Access::ReadOnly);
    Database db = Database::open(path);
    db.exec(QStringLiteral("PRAGMA query_only = ON"));
    return db;
}

} // namespace

FileCheck checkDatabaseFile(const QString& path)
{
    FileCheck check;
    if (std::optional<FileCheck> before = checkBeforeOpening(path)) {
        check = *before;
    } else {
        try {
            check = examineDatabase(examiningConnection(path));
        } catch (const StoreError& e) {
            return refusedFile(e);
        }
    }
    check.writable = writable(path);
    return check;
}

FileCheck rollBackInterruptedSave(const QString& path)
{
    if (Database::inWriteAheadLogMode(path))
        return *checkBeforeOpening(path);
    const FileCheck after = examineRolledBackCopy(path);
    if (!after.sound())
        return after;
    try {
        // The engine rolls the file back as it first reads it.
        const Database db = Database::open(path);
    } catch (const StoreError& e) {
        return refusedFile(e);
    }
    return after;
}

OpenedFile openForWork(const QString& path, WorkKind kind)
{
    OpenedFile opened;
    if (std::optional<FileCheck> before = checkBeforeOpening(path)) {
        if (kind == WorkKind::Reading || before->verdict == Verdict::WriteAheadLog) {
            opened.check = *before;
            return opened;
        }
        opened.check = rollBackInterruptedSave(path);
        if (!opened.check.sound())
            return opened;
    }
    try {
        if (kind == WorkKind::Reading) {
            opened.check = examineDatabase(examiningConnection(path));
            if (opened.check.sound())
                opened.db.emplace(Database::open(path, Database::Access::ReadOnly));
        } else {
            opened.db.emplace(Database::open(path));
            opened.check = examineDatabase(*opened.db);
        }
    } catch (const StoreError& e) {
        opened.db.reset();
        opened.check = refusedFile(e);
        opened.error = e;
        return opened;
    }
    if (!opened.check.sound()) {
        opened.db.reset();
        return opened;
    }
    if (kind != WorkKind::Opening)
        return opened;
    try {
        Transaction transaction(*opened.db);
        for (const QString& sql : schema::speedIndexStatements())
            opened.db->exec(sql);
        removeOrphanRows(*opened.db);
        transaction.commit();
    } catch (const StoreError&) {
        // The indexes only make reading faster, and rows without an automobile are never
        // shown: the file is sound without this.
    }
    return opened;
}

void useTemporaryWorkTable(const Database& db, const QString& table)
{
    static const QString create = QStringLiteral("CREATE TABLE ");
    QString statement = schema::createStatements(schema::table(table)).front();
    Q_ASSERT(statement.startsWith(create));
    // The engine looks a name up among the temporary tables first.
    statement.replace(0, create.size(), QStringLiteral("CREATE TEMP TABLE "));
    db.exec(statement);
}

StoreError refusalError(const QString& path, const FileCheck& check)
{
    const QString doing = QStringLiteral("Opening %1").arg(path);
    switch (check.verdict) {
    case Verdict::ReadOnly:
        return StoreError(StoreError::Kind::ReadOnly, doing, check.detail);
    case Verdict::Damaged:
        // The engine's words say what it found; the kind says it plainly.
        return StoreError(StoreError::Kind::Damaged, doing, check.detail);
    default:
        break;
    }
    return StoreError::refused(doing, check.reason, check.detail);
}

Database openDatabaseForWork(const QString& path, WorkKind kind)
{
    OpenedFile opened = openForWork(path, kind);
    if (opened.error)
        throw *opened.error;
    if (!opened.db)
        throw refusalError(path, opened.check);
    return std::move(*opened.db);
}

QString keptFileBase(const QString& path)
{
    if (path.right(4).toUpper() == QStringLiteral(".MDB"))
        return path.chopped(4);
    // Only a "." of the file name itself counts: one in a folder's name would put the kept
    // file in another folder under a made-up name.
    const qsizetype nameStart = lastPathSeparator(path) + 1;
    for (qsizetype i = path.size() - 1; i >= std::max<qsizetype>(2, nameStart); --i) {
        if (path[i] == QLatin1Char('.'))
            return path.left(i);
    }
    return {};
}

QString keptFileName(const QString& base, const QString& oldFile)
{
    const QString old = oldFile.isEmpty() ? QString() : fileReplacement::realFilePath(oldFile);
    const auto usable = [&](const QString& name) {
        return !QFileInfo::exists(name)
            || (!old.isEmpty() && fileReplacement::holdsSameFile(name, old));
    };
    for (int counter = 1;; ++counter) {
        const QString v10 = base + QStringLiteral(".v10");
        if (usable(v10))
            return v10;
        const QString numbered
            = base + QLatin1Char('.') + formatPattern(counter, QStringLiteral("000"));
        if (usable(numbered))
            return numbered;
    }
}
