#include "TestEnv.h"

#include "session/DatabaseSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

TestEnv::TestEnv()
    : clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0)))
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    settings = Settings::inFile(dir.filePath(QStringLiteral("settings.ini")));
    ctx = std::make_unique<AppContext>(prompts, clock, *settings);
}

QString TestEnv::createOpenDatabase(const QString& name)
{
    const QString file = path(name);
    prompts.queueFile(file);
    if (CreateNewDatabase(*ctx) != OpenOutcome::Opened)
        throw std::runtime_error("could not create the test database");
    prompts.clear();
    return file;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray rowsFingerprint(const QString& file, const QStringList& leaving)
{
    Database db = Database::open(file, Database::Access::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    QSqlQuery names = db.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next()) {
        if (!leaving.contains(names.value(0).toString()))
            tables.append(names.value(0).toString());
    }
    names.finish();
    for (const QString& table : tables) {
        hash.addData(table.toUtf8());
        QSqlQuery rows = db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table));
        while (rows.next()) {
            for (int i = 0; i < rows.record().count(); ++i)
                hash.addData((rows.value(i).toString() + QLatin1Char('|')).toUtf8());
        }
    }
    hash.addData(db.scalar(QStringLiteral("PRAGMA application_id")).toByteArray());
    return hash.result();
}
