#include "session/DatabaseMaintenance.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Prompts.h"
#include "store/Compaction.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>

namespace MaintenanceText {

QString question()
{
    return QStringLiteral(
        "Before continuing with DataBase Maintenance please make sure that you have a backup "
        "copy of the database file.  This process may take a few minutes depending on "
        "database size.  Do you wish to continue?");
}

QString closeFirst()
{
    return QStringLiteral("Please close the current database before performing DataBase "
                          "Maintenance");
}

QString dialogTitle()
{
    return QStringLiteral("Select Database for Maintenance");
}

QString completed()
{
    return QStringLiteral("DataBase Maintenance has completed successfully");
}

QString failed()
{
    return QStringLiteral("DataBase Maintenance did not complete successfully");
}

QString failedBecause(const QString& reason)
{
    QString sentence = reason;
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return failed() + QStringLiteral("\n\n") + sentence
        + QStringLiteral(".  The database was left as it was.");
}

} // namespace MaintenanceText

MaintenanceOutcome maintainDatabaseFile(const QString& path, const QDateTime& now)
{
    try {
        compactDatabaseFile(path, [&](const Database& copy) {
            copy.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (?, 1)"),
                {toDbDateTime(now)});
        });
    } catch (const StoreError& e) {
        return {false, MaintenanceText::failedBecause(e.reason()), e.detail()};
    }
    return {true, MaintenanceText::completed(), {}};
}

void DatabaseMaintenance(AppContext& ctx)
{
    using Icon = Prompts::Icon;
    if (!ctx.prompts.askYesNo(MaintenanceText::question(), Icon::Information, Prompts::Answer::Yes))
        return;
    // The file must be the maintenance's alone, and the open one is in this program's hands.
    if (ctx.databaseOpen()) {
        ctx.prompts.inform(MaintenanceText::closeFirst(), Icon::Information);
        return;
    }
    const QString chosen = ctx.prompts.chooseOpenFile(MaintenanceText::dialogTitle());
    if (chosen.isEmpty())
        return;
    const MaintenanceOutcome outcome
        = maintainDatabaseFile(QDir::toNativeSeparators(chosen), ctx.clock.now());
    ctx.prompts.inform(outcome.message, Icon::Information, outcome.detail);
}
