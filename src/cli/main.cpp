// drivetally-cli: the database files without a window, for scripts and schedulers.
#include "common/Clock.h"
#include "common/Format.h"
#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

namespace {

enum Exit { Success = 0, Failure = 1, Usage = 2 };

const char* const kUsage
    = "Usage: drivetally-cli create FILE   make a new, empty Drivetally database\n"
      "       drivetally-cli info FILE     describe a Drivetally database\n"
      "       drivetally-cli sample FILE   make a database with a small sample household,\n"
      "                                    for trying the program\n";

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int create(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute)) {
        err() << "drivetally-cli: " << absolute << " already exists; nothing was changed.\n";
        return Failure;
    }
    try {
        SystemClock clock;
        createDatabaseFile(absolute, clock.now());
    } catch (const StoreError& e) {
        err() << "drivetally-cli: could not create " << absolute << ": " << e.engineText() << '\n';
        return Failure;
    }
    out() << "Created " << absolute << '\n';
    return Success;
}

int sample(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute)) {
        err() << "drivetally-cli: " << absolute << " already exists; nothing was changed.\n";
        return Failure;
    }
    SampleOptions options;
    options.automobiles = 2;
    options.years = 3;
    options.lastDay = SystemClock().today();
    try {
        const SampleSummary made = writeSampleHousehold(absolute, options);
        out() << "Created " << absolute << " with " << made.automobiles << " automobiles, "
              << made.fillUps << " fill-ups, " << made.maintenance << " maintenance visits and "
              << made.otherExpenses << " other expenses.\n";
    } catch (const StoreError& e) {
        err() << "drivetally-cli: could not create " << absolute << ": " << e.engineText() << '\n';
        return Failure;
    }
    return Success;
}

int info(const QString& path)
{
    try {
        Database db = Database::open(path, Database::Access::ReadOnly);
        QSqlQuery opt = db.query(QStringLiteral("SELECT OptDBVers, OptLastUse, OptLastAut, "
                                                "OptLastAutCat, OptLastLog, OptLastLogCat "
                                                "FROM Opt WHERE OptKey = ?"),
            {schema::kVersionKey});
        if (!opt.next()) {
            err() << "drivetally-cli: " << path << " has no version record.\n";
            return Failure;
        }
        out() << "Database: " << QFileInfo(path).absoluteFilePath() << '\n';
        out() << "Version: " << formatPattern(opt.value(0).toDouble(), QStringLiteral("0.0"))
              << '\n';
        static const char* const counters[]
            = {"OptLastUse", "OptLastAut", "OptLastAutCat", "OptLastLog", "OptLastLogCat"};
        for (int i = 0; i < 5; ++i)
            out() << counters[i] << ": " << opt.value(i + 1).toLongLong() << '\n';
        opt.finish();

        out() << "Rows:\n";
        for (const schema::Table& t : schema::tables()) {
            const QString name = QLatin1String(t.name);
            if (!db.hasTable(name)) {
                out() << "  " << name.leftJustified(12) << " missing\n";
                continue;
            }
            // The name comes from our own schema, never from outside.
            const qlonglong rows
                = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name)).toLongLong();
            out() << "  " << name.leftJustified(12) << ' ' << rows << '\n';
        }
        out() << "Integrity check: "
              << db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() << '\n';
    } catch (const StoreError& e) {
        err() << "drivetally-cli: " << path << " is not a Drivetally database that can be read ("
              << e.engineText() << ").\n";
        return Failure;
    }
    return Success;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        err() << kUsage;
        return Usage;
    }
    const QString& command = args[0];
    if (command == QStringLiteral("create"))
        return create(args[1]);
    if (command == QStringLiteral("info"))
        return info(args[1]);
    if (command == QStringLiteral("sample"))
        return sample(args[1]);
    err() << kUsage;
    return Usage;
}
