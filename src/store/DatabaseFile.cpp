#include "store/DatabaseFile.h"

#include "common/Format.h"
#include "store/CrtDB.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <optional>

namespace {

FileCheck checkOpenDatabase(const Database& db)
{
    using Verdict = FileCheck::Verdict;
    FileCheck check;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT OptDBVers FROM Opt WHERE OptKey = ?"), {schema::kVersionKey});
    if (!q.next()) {
        check.verdict = Verdict::NoVersionRecord;
        check.reason = QStringLiteral("the version record is missing");
        return check;
    }
    const QVariant version = q.value(0);
    q.finish();
    check.version = version.toDouble();
    if (version.isNull() || check.version != schema::kDatabaseVersion) {
        check.verdict = Verdict::OtherVersion;
        check.reason = QStringLiteral("the database is of version %1")
                           .arg(formatPattern(check.version, QStringLiteral("0.0")));
        return check;
    }
    for (const schema::Table& t : schema::tables()) {
        if (!db.hasTable(QLatin1String(t.name))) {
            check.verdict = Verdict::MissingTables;
            check.reason = QStringLiteral("the table %1 is missing").arg(QLatin1String(t.name));
            return check;
        }
    }
    check.verdict = Verdict::Sound;
    return check;
}

FileCheck refusal(const StoreError& e)
{
    FileCheck check;
    check.verdict = e.kind() == StoreError::Kind::ReadOnly ? FileCheck::Verdict::ReadOnly
                                                           : FileCheck::Verdict::CannotOpen;
    check.reason = e.engineText();
    return check;
}

} // namespace

qsizetype lastPathSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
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
        Database db = Database::createNew(path);
        Transaction transaction(db);
        CrtDB::createNewDatabaseSchema(db, now);
        transaction.commit();
    } catch (const StoreError&) {
        // Nothing stood under this name before: remove what we made, so that a broken file
        // does not sit under the user's chosen name.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

FileCheck checkDatabaseFile(const QString& path)
{
    try {
        const Database db = Database::open(path);
        return checkOpenDatabase(db);
    } catch (const StoreError& e) {
        return refusal(e);
    }
}

OpenedFile openForWork(const QString& path)
{
    OpenedFile opened;
    try {
        opened.db.emplace(Database::open(path));
        opened.check = checkOpenDatabase(*opened.db);
    } catch (const StoreError& e) {
        opened.db.reset();
        opened.check = refusal(e);
        return opened;
    }
    if (opened.check.verdict != FileCheck::Verdict::Sound) {
        opened.db.reset();
        return opened;
    }
    try {
        Transaction transaction(*opened.db);
        for (const QString& sql : schema::speedIndexStatements())
            opened.db->exec(sql);
        transaction.commit();
    } catch (const StoreError&) {
        // The indexes only make reading faster; the file is sound without them.
    }
    return opened;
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

QString keptFileName(const QString& base)
{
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
