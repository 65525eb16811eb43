#include "cli/AutomobileOption.h"

#include "analysis/AutomobileAnalysis.h"
#include "cli/CliCommand.h"
#include "store/Database.h"
#include "store/StoreError.h"

QCommandLineOption automobileOption()
{
    return QCommandLineOption(QStringLiteral("automobile"),
        QStringLiteral("The automobile's key (AutKey)."), QStringLiteral("KEY"));
}

std::optional<qint32> cliAutomobile(
    const QCommandLineParser& parser, const QString& path, int& status)
{
    bool keyOk = false;
    const qint32 autKey = parser.value(QStringLiteral("automobile")).toInt(&keyOk);
    if (!parser.isSet(QStringLiteral("automobile")) || !keyOk) {
        cliErr() << "drivetally-cli: --automobile takes the automobile's key, a whole number.\n";
        status = CliUsage;
        return std::nullopt;
    }
    try {
        const std::optional<Database> db = openCliDatabaseForReading(path);
        if (!db) {
            status = CliFailure;
            return std::nullopt;
        }
        if (readAnalysisAutomobile(*db, autKey))
            return autKey;
        cliErr() << "drivetally-cli: " << path << " holds no automobile with the key " << autKey
                 << ".\n";
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("%1 is not a Drivetally database that can be read").arg(path),
            e.reason(), e.detail());
    }
    status = CliFailure;
    return std::nullopt;
}
