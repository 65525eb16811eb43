#include "session/DatabaseConversion.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"

namespace ConversionMessages {

QString question(const QString& path, const QString& keptPath, double version)
{
    return QStringLiteral("The version of the database does not match this program version "
                          "(Program version - 2.0, Database version - ")
        + formatPattern(version, QStringLiteral("0.0"))
        + QStringLiteral(").  Would you like to convert this database to the newer version?  "
                         "(The old database named: (")
        + path + QStringLiteral(") will be saved to (") + keptPath + QStringLiteral(").");
}

QString completedStatus()
{
    return QStringLiteral("Process Completed Successfully");
}

QString converted()
{
    return QStringLiteral("The database has been converted successfully");
}

QString failed(const QString& path, const QString& reason)
{
    return QStringLiteral("The database %1 could not be converted because %2.  Nothing was "
                          "converted: the old database is still under its own name, as it was.")
        .arg(path, reason);
}

} // namespace ConversionMessages

ConversionOffer offerConversion(AppContext& ctx, double version)
{
    const QString kept = keptFileName(keptFileBase(ctx.CurrentDbPath));
    if (!ctx.prompts.askYesNo(ConversionMessages::question(ctx.CurrentDbPath, kept, version),
            Prompts::Icon::Information, Prompts::Answer::Yes)) {
        ctx.CurrentDbPath.clear();
        ctx.CurrentDbBase.clear();
        return ConversionOffer::Declined;
    }
    ctx.CurrentDbBase = kept;
    return ConversionOffer::Accepted;
}

ConversionOutcome convertCurrentDatabase(
    AppContext& ctx, const FuelEconomyRecalc& recalc, ConversionProgress* progress)
{
    ConversionOutcome outcome;
    try {
        outcome.result = convertVersion1xFile(
            ctx.CurrentDbPath, ctx.CurrentDbBase, ctx.clock.now(), recalc, progress);
        outcome.converted = true;
        outcome.message = ConversionMessages::converted();
    } catch (const StoreError& e) {
        // An old version record without rows has its own message; the database is not
        // converted and nothing is opened.
        outcome.message = e.engineText() == ConversionText::optionTableEmpty()
            ? e.engineText()
            : ConversionMessages::failed(ctx.CurrentDbPath, e.reason());
        ctx.CurrentDbPath.clear();
    }
    ctx.CurrentDbBase.clear();
    return outcome;
}
