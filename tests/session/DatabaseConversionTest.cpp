#include "TestEnv.h"
#include "TestMain.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseConversion.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "transactions/FuelChain.h"

#include <QTest>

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
};

DRIVETALLY_TEST_MAIN(DatabaseConversionTest)
#include "DatabaseConversionTest.moc"
