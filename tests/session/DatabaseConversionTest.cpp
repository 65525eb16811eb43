#include "ChildProcess.h"
#include "FileFaults.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseConversion.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "transactions/FuelChain.h"

#include <QTest>
#include <cerrno>

namespace {

const QString kQuestion = QStringLiteral(
    "The version of the database does not match this program version (Program version - 2.0, "
    "Database version - %1).  Would you like to convert this database to the newer version?  "
    "(The old database named: (%2) will be saved to (%3).");

FuelEconomyRecalc recalc()
{
    return [](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); };
}

} // namespace

// The offer to convert an old database on opening it, and the conversion's outcome as the
// user is told it.
class DatabaseConversionTest : public QObject {
    Q_OBJECT

private slots:
    void offerNamesTheKeptFile_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("kept");
        QTest::newRow("first") << QStringList() << "cars.v10";
        QTest::newRow(".v10 taken") << QStringList({"cars.v10"}) << "cars.001";
        QTest::newRow(".v10 and .001 taken") << QStringList({"cars.v10", "cars.001"}) << "cars.002";
    }

    void offerNamesTheKeptFile()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, kept);
        TestEnv env;
        const QString file = env.path("cars.MDB");
        Version1xFile(file, 1.1);
        for (const QString& name : taken)
            QFile(env.path(name)).open(QIODevice::WriteOnly);
        const QByteArray before = fileBytes(file);

        env.ctx->CurrentDbPath = file;
        env.prompts.queueYes();
        QCOMPARE(offerConversion(*env.ctx, 1.1), ConversionOffer::Accepted);
        QCOMPARE(env.prompts.messages(), QStringList({kQuestion.arg("1.1", file, env.path(kept))}));
        QCOMPARE(env.prompts.shown().first().icon, Prompts::Icon::Information);
        QCOMPARE(env.ctx->CurrentDbBase, env.path(kept));
        QCOMPARE(env.ctx->CurrentDbPath, file);
        // Nothing moves until the conversion has built the new database.
        QCOMPARE(fileBytes(file), before);
        QVERIFY(!QFileInfo::exists(env.path(kept)));
    }

    void declinedOfferLeavesTheFileAndNothingOpen()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        Version1xFile(file, 1.0);
        const QByteArray before = fileBytes(file);
        env.ctx->CurrentDbPath = file;
        env.prompts.queueNo();
        QCOMPARE(offerConversion(*env.ctx, 1.0), ConversionOffer::Declined);
        QVERIFY(env.prompts.lastMessage().contains("Database version - 1.0)"));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QVERIFY(env.ctx->CurrentDbBase.isEmpty());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"), QStringList({"cars.mdb"}));
    }

    // Opening an old database asks first; a name without an extension cannot give a kept name.
    void openingOffersTheConversion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "cars.mdb" << true << int(OpenOutcome::Converting)
                                  << kQuestion.arg("1.1", "%1", "%2.v10");
        QTest::newRow("declined") << "cars.mdb" << false << int(OpenOutcome::Failed)
                                  << kQuestion.arg("1.1", "%1", "%2.v10");
        QTest::newRow("no extension")
            << "cars" << true << int(OpenOutcome::Failed)
            << "The version of the database does not match this program version (Program version "
               "- 2.0, Database version -  1.1).  An error has occured trying to verify the "
               "database name, please Email me this path (%1) so that I can tell you what is "
               "wrong with the name.";
    }

    void openingOffersTheConversion()
    {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestEnv env;
        const QString file = env.path(name);
        Version1xFile(file, 1.1);
        const QByteArray before = fileBytes(file);
        env.ctx->CurrentDbPath = file;
        yes ? env.prompts.queueYes() : env.prompts.queueNo();
        QCOMPARE(int(OpenDatabase(*env.ctx)), outcome);
        QCOMPARE(env.prompts.messages(), QStringList({message.arg(file, env.path("cars"))}));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(env.ctx->CurrentDbPath.isEmpty(), outcome != int(OpenOutcome::Converting));
    }

    void convertedDatabaseIsReadyToOpen()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        Version1xOptions options;
        options.lastDay = QDate(2001, 1, 31);
        options.years = 1;
        writeVersion1xHousehold(file, options);
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        const ConversionOutcome outcome = convertCurrentDatabase(*env.ctx, recalc(), nullptr);
        QVERIFY(outcome.converted);
        QCOMPARE(outcome.message, QStringLiteral("The database has been converted successfully"));
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QVERIFY(env.ctx->CurrentDbBase.isEmpty());
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
    }

    void failedConversionSaysWhyAndOpensNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("version record without rows")
            << "no options"
            << "An error was found with the Option table causing this database not to be "
               "converted successfully";
        QTest::newRow("a name too long")
            << "long name"
            << "The database %1 could not be converted because a row of the old table Aut holds "
               "what a database of version 2.0 cannot take.  Nothing was converted: the old "
               "database is still under its own name, as it was.";
    }

    void failedConversionSaysWhyAndOpensNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert(
                "Aut", {{"AutKey", 1}, {"AutNam", QString(fault == "long name" ? 31 : 5, 'x')}});
            if (fault == "no options")
                old.database().exec("DELETE FROM Opt");
        }
        const QByteArray before = fileBytes(file);
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        const ConversionOutcome outcome = convertCurrentDatabase(*env.ctx, recalc(), nullptr);
        QVERIFY(!outcome.converted);
        QCOMPARE(outcome.message, message.contains("%1") ? message.arg(file) : message);
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QVERIFY(env.ctx->CurrentDbBase.isEmpty());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"), QStringList({"cars.mdb"}));
    }

    // A step of the file system that fails: the message says what the disk then holds,
    // converted or not and under which names the old file is; the next run converts it and
    // keeps the old file once.
    void failedStepIsToldAsItLeftTheDisk_data()
    {
        using Step = FileFaults::Step;
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("alsoStep"); // a second step failing, -1 for none
        QTest::addColumn<int>("alsoError");
        QTest::addColumn<int>("alsoOccurrence");
        QTest::addColumn<QString>("alsoName");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason");
        const QString disk = QStringLiteral("the disk reported an error (Input/output error)");
        QTest::newRow("new file not made")
            << int(Step::Create) << ENOSPC << 1 << "cars.mdb-converting" << -1 << 0 << 0 << ""
            << "as it was"
            << "the temporary file %1-converting cannot be made (No space left on device)";
        QTest::newRow("an interrupted conversion's file not removed")
            << int(Step::Remove) << EACCES << 1 << "cars.mdb-converting" << -1 << 0 << 0 << ""
            << "leftover stays"
            << "the file %1-converting that an interrupted run left cannot be removed "
               "(Permission denied)";
        QTest::newRow("kept name not given")
            << int(Step::Link) << EIO << 1 << "" << -1 << 0 << 0 << ""
            << "as it was" << disk;
        QTest::newRow("kept name not flushed")
            << int(Step::SyncFolder) << EIO << 1 << "" << -1 << 0 << 0 << ""
            << "as it was" << disk;
        QTest::newRow("kept name not flushed, nor removed")
            << int(Step::SyncFolder) << EIO << 1 << "" << int(Step::Remove) << EPERM << 1
            << "cars.v10"
            << "kept twice" << disk;
        QTest::newRow("permissions not given")
            << int(Step::Permissions) << EPERM << 1 << "" << -1 << 0 << 0 << ""
            << "as it was"
            << "the new file cannot be given the old one's permissions (Operation not "
               "permitted)";
        QTest::newRow("new database not flushed")
            << int(Step::Sync) << EIO << 1 << "" << -1 << 0 << 0 << ""
            << "as it was" << disk;
        QTest::newRow("rename refused, kept name not removed")
            << int(Step::Rename) << EBUSY << 1 << "" << int(Step::Remove) << EIO << 1 << "cars.v10"
            << "kept twice"
            << "the file system refused the change (Device or resource busy)";
        QTest::newRow("folder not flushed after the rename")
            << int(Step::SyncFolder) << EIO << 2 << "" << -1 << 0 << 0 << ""
            << "converted" << disk;
        QTest::newRow("no hard links, the copy fails")
            << int(Step::Link) << EPERM << 1 << "" << int(Step::Copy) << EIO << 1 << ""
            << "as it was" << disk;
        QTest::newRow("no hard links, the copy not flushed")
            << int(Step::Link) << EPERM << 1 << "" << int(Step::Sync) << EIO << 1
            << "cars.mdb-keeping"
            << "as it was" << disk;
        QTest::newRow("no hard links, folder not flushed after the rename")
            << int(Step::Link) << EPERM << 1 << "" << int(Step::SyncFolder) << EIO << 2 << ""
            << "converted" << disk;
    }

    void failedStepIsToldAsItLeftTheDisk()
    {
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(int, occurrence);
        QFETCH(QString, name);
        QFETCH(int, alsoStep);
        QFETCH(int, alsoError);
        QFETCH(int, alsoOccurrence);
        QFETCH(QString, alsoName);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        const QString kept = env.path("cars.v10");
        Version1xOptions options;
        options.lastDay = QDate(2001, 1, 31);
        options.years = 1;
        writeVersion1xHousehold(file, options);
        const QByteArray before = fileBytes(file);
        if (reason.contains("%1"))
            reason = reason.arg(file);

        const QStringList interrupted
            = {"cars.mdb", "cars.mdb-converting", "cars.mdb-converting-journal"};
        if (outcome == "leftover stays") {
            // What a conversion killed half-way leaves.
            runInChild([&] {
                struct KillHalfWay final : ConversionProgress {
                    void creationProgress(int) override { }
                    void copyProgress(int value) override
                    {
                        if (value == 10)
                            killThisProcess();
                    }
                    void status(const QString&) override { }
                    void problem(const QString&) override { }
                } progress;
                convertVersion1xFile(file, kept, env.clock.now(), recalc(), &progress);
                return 0;
            });
            QCOMPARE(folderEntries(env.dir.path()).filter("cars"), interrupted);
        }
        // Opened and accepted as the user would.
        env.ctx->CurrentDbPath = file;
        env.prompts.queueYes();
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Converting);
        ConversionOutcome converted;
        {
            FileFaults faults;
            faults.fail(FileFaults::Step(step), error, occurrence, name);
            if (alsoStep >= 0)
                faults.fail(FileFaults::Step(alsoStep), alsoError, alsoOccurrence, alsoName);
            converted = convertCurrentDatabase(*env.ctx, recalc(), nullptr);
        }
        QVERIFY(!converted.converted);
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        const QStringList files = folderEntries(env.dir.path()).filter("cars");
        if (outcome == "converted") {
            QCOMPARE(
                converted.message, ConversionMessages::convertedUnfinished(file, kept, reason));
            QCOMPARE(files, QStringList({"cars.mdb", "cars.v10"}));
            QCOMPARE(fileBytes(kept), before);
        } else {
            QCOMPARE(converted.message,
                outcome == "kept twice" ? ConversionMessages::failedKeptTwice(file, kept, reason)
                                        : ConversionMessages::failed(file, reason));
            QCOMPARE(fileBytes(file), before);
            QCOMPARE(files,
                outcome == "kept twice"           ? QStringList({"cars.mdb", "cars.v10"})
                    : outcome == "leftover stays" ? interrupted
                                                  : QStringList({"cars.mdb"}));
            // The next run offers the same kept name and keeps the old file there, once.
            env.prompts.clear();
            env.ctx->CurrentDbPath = file;
            env.prompts.queueYes();
            QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Converting);
            QCOMPARE(env.ctx->CurrentDbBase, kept);
            QVERIFY(convertCurrentDatabase(*env.ctx, recalc(), nullptr).converted);
        }
        QCOMPARE(
            folderEntries(env.dir.path()).filter("cars"), QStringList({"cars.mdb", "cars.v10"}));
        QCOMPARE(fileBytes(kept), before);
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
    }
};

DRIVETALLY_TEST_MAIN(DatabaseConversionTest)
#include "DatabaseConversionTest.moc"
