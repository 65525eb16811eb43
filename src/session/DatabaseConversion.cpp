#include "session/DatabaseConversion.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "store/DatabaseFile.h"
#include "store/FileReplacement.h"
#include "store/FileSteps.h"
#include "store/JetConversion.h"
#include "store/StoreError.h"

#include <QFileInfo>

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

QString question(const QString& path, const QString& keptPath, const OldEngineFile& file)
{
    const QString engine = jet::engineName(file.engine);
    const QString offer = QStringLiteral("(The old database named: (") + path
        + QStringLiteral(") will be saved to (") + keptPath + QStringLiteral(").");
    if (file.holds == OldEngineFile::Holds::Version1x) {
        // The question of version 1.x, with the engine named before the offer.
        QString text = question(path, keptPath, file.version);
        const QString ask = QStringLiteral("Would you like to convert");
        return text.insert(text.indexOf(ask),
            QStringLiteral("It is a file of the old database engine (%1).  ").arg(engine));
    }
    return QStringLiteral("The database is a file of the old database engine (%1) with schema "
                          "%2.  Would you like to convert this database to the database engine "
                          "of this program?  ")
               .arg(engine, formatPattern(file.version, QStringLiteral("0.0")))
        + offer;
}

QString heading(const QString& path)
{
    if (const std::optional<OldEngineFile> file = examineOldEngineFile(path);
        file && file->holds == OldEngineFile::Holds::Schema20)
        return QStringLiteral("Converting Database from the old engine (%1) with schema %2")
            .arg(
                jet::engineName(file->engine), formatPattern(file->version, QStringLiteral("0.0")));
    return QStringLiteral("Converting Database from version 1.x to 2.0");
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

QString failedKeptTwice(const QString& path, const QString& keptPath, const QString& reason)
{
    return QStringLiteral("The database %1 could not be converted because %2.  Nothing was "
                          "converted: the old database is still under its own name, as it was, "
                          "and also under %3.")
        .arg(path, reason, keptPath);
}

QString convertedUnfinished(const QString& path, const QString& keptPath, const QString& reason)
{
    return QStringLiteral("The database %1 was converted and the old database is kept as %2, "
                          "but the conversion could not finish because %3.  Open it again to "
                          "work in it.")
        .arg(path, keptPath, reason);
}

QString failedNothingUnderName(const QString& path, const QString& keptPath, const QString& reason)
{
    return keptPath.isEmpty()
        ? QStringLiteral("The database %1 could not be converted because %2.  No file is left "
                         "under its name.")
              .arg(path, reason)
        : QStringLiteral("The database %1 could not be converted because %2.  No file is left "
                         "under its name; the old database is kept as %3.")
              .arg(path, reason, keptPath);
}

} // namespace ConversionMessages

namespace {

ConversionOffer offer(AppContext& ctx, const std::function<QString(const QString& kept)>& question)
{
    const QString kept = keptFileName(keptFileBase(ctx.CurrentDbPath), ctx.CurrentDbPath);
    if (!ctx.prompts.askYesNo(question(kept), Prompts::Icon::Information, Prompts::Answer::Yes)) {
        ctx.CurrentDbPath.clear();
        ctx.CurrentDbBase.clear();
        return ConversionOffer::Declined;
    }
    ctx.CurrentDbBase = kept;
    return ConversionOffer::Accepted;
}

} // namespace

ConversionOffer offerConversion(AppContext& ctx, double version)
{
    return offer(ctx, [&](const QString& kept) {
        return ConversionMessages::question(ctx.CurrentDbPath, kept, version);
    });
}

ConversionOffer offerConversion(AppContext& ctx, const OldEngineFile& file)
{
    return offer(ctx, [&](const QString& kept) {
        return ConversionMessages::question(ctx.CurrentDbPath, kept, file);
    });
}

ConversionOutcome convertDatabaseFile(const QString& path, const QString& keptPath,
    const QDateTime& now, const ConversionRecalcs& recalcs, ConversionProgress* progress)
{
    using fileSteps::identityOf;
    const std::optional<fileSteps::FileIdentity> before = identityOf(path);
    ConversionOutcome outcome;
    try {
        outcome.result = convertOlderDatabaseFile(path, keptPath, now, recalcs, progress);
        outcome.converted = true;
        outcome.message = ConversionMessages::converted();
        if (!outcome.result.notes.isEmpty())
            outcome.message
                += QStringLiteral("\n\n") + outcome.result.notes.join(QLatin1Char('\n'));
        return outcome;
    } catch (const StoreError& e) {
        // An old version record without rows has its own message; the old file is as it was.
        if (e.engineText() == ConversionText::optionTableEmpty()) {
            outcome.message = e.engineText();
            return outcome;
        }
        // What the failure left is read from the disk: only the new database takes the name,
        // and only after the old file has its kept name.
        const std::optional<fileSteps::FileIdentity> underName = identityOf(path);
        const bool keptThere = QFileInfo::exists(keptPath);
        if (before && underName == before) {
            outcome.message = keptThere && fileReplacement::holdsSameFile(keptPath, path)
                ? ConversionMessages::failedKeptTwice(path, keptPath, e.reason())
                : ConversionMessages::failed(path, e.reason());
        } else if (underName) {
            outcome.message = ConversionMessages::convertedUnfinished(path, keptPath, e.reason());
        } else {
            outcome.message = ConversionMessages::failedNothingUnderName(
                path, keptThere ? keptPath : QString(), e.reason());
        }
    }
    return outcome;
}

ConversionOutcome convertCurrentDatabase(
    AppContext& ctx, const ConversionRecalcs& recalcs, ConversionProgress* progress)
{
    ConversionOutcome outcome = convertDatabaseFile(
        ctx.CurrentDbPath, ctx.CurrentDbBase, ctx.clock.now(), recalcs, progress);
    // A conversion that could not finish opens nothing, whatever it left.
    if (!outcome.converted)
        ctx.CurrentDbPath.clear();
    ctx.CurrentDbBase.clear();
    return outcome;
}
