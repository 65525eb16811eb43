#include "JetFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/DatabaseConversion.h"
#include "session/DatabaseMaintenance.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QTest>

namespace {

const QString kSchema20Question = QStringLiteral(
    "The database is a file of the old database engine (Jet 4) with schema 2.0.  Would you like "
    "to convert this database to the database engine of this program?  (The old database "
    "named: (%1) will be saved to (%2.v10).");
const QString kVersion1xQuestion = QStringLiteral(
    "The version of the database does not match this program version (Program version - 2.0, "
    "Database version - 1.0).  It is a file of the old database engine (Jet 4).  Would you like "
    "to convert this database to the newer version?  (The old database named: (%1) will be "
    "saved to (%2.v10).");

ConversionRecalcs recalcs()
{
    return {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); },
        RecalcTaskLastOccurrence};
}

} // namespace

// Opening a file of the old database engine: the offer to convert it, naming the engine and
// the schema, the conversion as the user is told it, and the refusal of a file that is not one
// of ours. The old file is never written.
class OldEngineOpeningTest : public QObject {
    Q_OBJECT

private slots:
    void openingOffersTheConversion_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("schema 2.0, accepted")
            << "household-v20.mdb"
            << "cars.MDB" << true << int(OpenOutcome::Converting) << kSchema20Question;
        QTest::newRow("schema 2.0, declined")
            << "household-v20.mdb"
            << "cars.MDB" << false << int(OpenOutcome::Failed) << kSchema20Question;
        QTest::newRow("version 1.x, accepted")
            << "household-v1x.mdb"
            << "cars.mdb" << true << int(OpenOutcome::Converting) << kVersion1xQuestion;
        QTest::newRow("schema 2.0 without an extension")
            << "household-v20.mdb"
            << "cars" << true << int(OpenOutcome::Failed)
            << "The database %1 could not be opened successfully because it is a database of the "
               "old engine (Jet 4) with schema 2.0, and its name has no extension, from which the "
               "name of the kept old file is made.";
        QTest::newRow("version 1.x without an extension")
            << "household-v1x.mdb"
            << "cars" << true << int(OpenOutcome::Failed)
            << "The version of the database does not match this program version (Program version "
               "- 2.0, Database version -  1).  An error has occured trying to verify the "
               "database name, please Email me this path (%1) so that I can tell you what is "
               "wrong with the name.";
        QTest::newRow("cut short")
            << "cut"
            << "cars.mdb" << true << int(OpenOutcome::Failed)
            << "The database %1 could not be opened successfully because it is a database of the "
               "old engine (Jet 4) that cannot be read (the file is damaged";
    }

    void openingOffersTheConversion()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestEnv env;
        const QString file = env.path(name);
        if (fixture == "cut") {
            QFile cut(copyJetFixture("household-v20.mdb", file));
            QVERIFY(cut.resize(200000));
        } else {
            copyJetFixture(fixture, file);
        }
        const FileStamp before = stampOf(file);
        env.ctx->CurrentDbPath = file;
        yes ? env.prompts.queueYes() : env.prompts.queueNo();
        QCOMPARE(int(OpenDatabase(*env.ctx)), outcome);
        QCOMPARE(env.prompts.messages().size(), 1);
        const QString expected
            = QString(message).replace("%1", file).replace("%2", env.path("cars"));
        QVERIFY2(
            env.prompts.lastMessage().startsWith(expected), qPrintable(env.prompts.lastMessage()));
        QCOMPARE(stampOf(file), before);
        QCOMPARE(env.ctx->CurrentDbPath.isEmpty(), outcome != int(OpenOutcome::Converting));
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"), QStringList({name}));
    }

    // After the conversion the old file lies beside the new database, as it was, and the new
    // one opens as any other.
    void acceptedConversionOpensTheNewDatabase_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("usageKey");
        QTest::newRow("schema 2.0")
            << "household-v20.mdb"
            << "The database has been converted successfully\n\nThe fuel economy and the tasks' "
               "last occurrences agree with the transactions: nothing was recomputed."
            << 2;
        QTest::newRow("version 1.x") << "household-v1x.mdb"
                                     << "The database has been converted successfully" << 1;
    }

    void acceptedConversionOpensTheNewDatabase()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        QFETCH(int, usageKey);
        TestEnv env;
        const QString file = copyJetFixture(fixture, env.path("cars.mdb"));
        const FileStamp before = stampOf(file);
        env.ctx->CurrentDbPath = file;
        env.prompts.queueYes();
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Converting);
        QCOMPARE(ConversionMessages::heading(file),
            fixture.contains("v20") ? "Converting Database from the old engine (Jet 4) with "
                                      "schema 2.0"
                                    : "Converting Database from version 1.x to 2.0");

        const ConversionOutcome outcome = convertCurrentDatabase(*env.ctx, recalcs(), nullptr);
        QVERIFY(outcome.converted);
        QCOMPARE(outcome.message, message);
        QCOMPARE(stampOf(env.path("cars.v10")), before);
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.ctx->CurrentUseKey, usageKey);
        QCOMPARE(env.prompts.messages().size(), 1); // the question alone
        // The old file kept, the new one, and the new one's first backup, kept as it opened.
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"),
            QStringList({"cars.backups", "cars.mdb", "cars.v10"}));
    }

    // A file that looked like one of ours but cannot be read to its end: the conversion says
    // so, opens nothing and leaves the file as it was.
    void damagedFileIsNotConverted()
    {
        TestEnv env;
        const QString file = copyJetFixture("household-v20.mdb", env.path("cars.mdb"));
        {
            // A byte on which mdbtools' library reads out of bounds.
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::ReadWrite));
            QVERIFY(damaged.seek(344119));
            QVERIFY(damaged.putChar(char(63)));
        }
        const FileStamp before = stampOf(file);
        env.ctx->CurrentDbPath = file;
        env.prompts.queueYes();
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Converting);
        const ConversionOutcome outcome = convertCurrentDatabase(*env.ctx, recalcs(), nullptr);
        QVERIFY(!outcome.converted);
        QCOMPARE(outcome.message,
            ConversionMessages::failed(file, QStringLiteral("the file is damaged")));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QCOMPARE(stampOf(file), before);
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"), QStringList({"cars.mdb"}));
    }

    // Database maintenance does not work in such a file, and says what it is.
    void maintenanceSaysWhatTheFileIs()
    {
        TestEnv env;
        const QString file = copyJetFixture("household-v20.mdb", env.path("cars.mdb"));
        const FileStamp before = stampOf(file);
        const MaintenanceOutcome outcome = maintainDatabaseFile(file, env.clock.now());
        QVERIFY(!outcome.completed);
        QCOMPARE(outcome.message,
            MaintenanceText::failedBecause(
                "the file is a database of the old engine (Jet 4) with schema 2.0, which is "
                "converted before Drivetally works in it (File > Open converts it, and so does "
                "drivetally-cli convert)"));
        QCOMPARE(stampOf(file), before);
        QCOMPARE(folderEntries(env.dir.path()).filter("cars"), QStringList({"cars.mdb"}));
    }
};

DRIVETALLY_TEST_MAIN(OldEngineOpeningTest)
#include "OldEngineOpeningTest.moc"
