#include "TestEnv.h"

#include "session/DatabaseSession.h"

#include <QDir>
#include <QFile>
#include <QLocale>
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
