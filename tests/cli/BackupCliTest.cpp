#include "CliRun.h"
#include "Fixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Settings of the test's own, with the folder for backups when one is given.
QProcessEnvironment backupEnvironment(const TestEnv& env, const QString& folder = {})
{
    const QString config = env.path(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Drvtly20"));
    QFile ini(config + QStringLiteral("/Drvtly20/Drvtly20.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Options]\nBackupFolder=" + folder.toUtf8() + "\n");
    ini.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    return environment;
}

// A database with one automobile and its one fill-up.
QString databaseWithAutomobile(const TestEnv& env)
{
    const QString file = env.path(QStringLiteral("cars.mdb"));
    createDatabaseFile(file, env.clock.now());
    const Database db = Database::open(file);
    const qint32 key = fixture::addAutomobile(db, {.name = QStringLiteral("Blue Sedan")});
    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, "
                           "LogGal, LogCost) VALUES (?, 1, 'Gas', ?, '2026-12-01', 1200, 10, 30)"),
        {takeKey(db, KeyCounter::Log), key});
    return file;
}

int automobiles(const QString& file)
{
    return Database::open(file).scalar(QStringLiteral("SELECT count(*) FROM Aut")).toInt();
}

// The fields of the lines `backups` prints.
QList<QStringList> listed(const QString& out)
{
    QList<QStringList> lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(line.split(QLatin1Char('\t')));
    return lines;
}

} // namespace

// drivetally-cli backup, backups and restore, as a script uses them.
class BackupCliTest : public QObject {
    Q_OBJECT

private slots:
    void backupListAndRestore()
    {
        TestEnv env;
        const QProcessEnvironment environment = backupEnvironment(env);
        const QString file = databaseWithAutomobile(env);
        const QString folder = env.path(QStringLiteral("cars.backups"));

        const CliRun kept = cli({"backup", file}, environment);
        QCOMPARE(kept.exitCode, 0);
        const QRegularExpression keptLine(QStringLiteral("^Kept (%1/cars \\d{4}-\\d{2}-\\d{2} "
                                                         "\\d{6}\\.mdb) \\(1 automobile and 1 "
                                                         "transaction\\)\\.\\n$")
                                              .arg(QRegularExpression::escape(folder)));
        const QRegularExpressionMatch match = keptLine.match(kept.out);
        QVERIFY2(match.hasMatch(), qPrintable(kept.out));
        const QString snapshot = match.captured(1);
        const CliRun again = cli({"backup", file}, environment);
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.out,
            "The newest backup, " + snapshot + ", already holds " + file
                + " as it is (1 automobile and 1 transaction).\n");

        // One line a backup: path, date and time, automobiles, transactions, occasion.
        const CliRun list = cli({"backups", file}, environment);
        QCOMPARE(list.exitCode, 0);
        const QList<QStringList> lines = listed(list.out);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].size(), 5);
        QCOMPARE(lines[0][0], snapshot);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(lines[0][1])
                    .hasMatch());
        QCOMPARE(lines[0].mid(2), QStringList({"1", "1", "on request"}));

        Database::open(file).exec(QStringLiteral("DELETE FROM Aut"));
        const CliRun restored = cli({"restore", file, snapshot}, environment);
        QCOMPARE(restored.exitCode, 0);
        QVERIFY2(restored.out.startsWith("Restored " + file + " from " + snapshot
                     + "; the database as it was is kept as " + folder + "/cars "),
            qPrintable(restored.out));
        QCOMPARE(automobiles(file), 1);
        const QList<QStringList> after = listed(cli({"backups", file}, environment).out);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].mid(2), QStringList({"0", "1", "restoring a backup"}));

        const QByteArray before = fileBytes(file);
        const CliRun refused = cli({"restore", file, env.path("gone.mdb")}, environment);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(
                     "drivetally-cli: " + file + " was not restored and is as it was because "),
            qPrintable(refused.err));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(cli({"restore", file}, environment).exitCode, 2);
    }

    // A refusal names what is wrong, the backup or its folder, rather than the database, which
    // is left as it was.
    void refusalsNameWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE and SNAPSHOT stand for the files
        QTest::addColumn<QString>("said"); // after "drivetally-cli: "
        QTest::newRow("backup into a folder under a file")
            << QStringList({"backup", "FILE", "--to", "DIR/plain/sub"})
            << "no backup of FILE was kept in DIR/plain/sub/cars.backups because the backup "
               "folder cannot be written to.";
        QTest::newRow("restore of a backup not there")
            << QStringList({"restore", "FILE", "DIR/gone.mdb"})
            << "FILE was not restored and is as it was because the backup DIR/gone.mdb is not "
               "there.";
        QTest::newRow("restore of a folder")
            << QStringList({"restore", "FILE", "DIR/plain.d"})
            << "FILE was not restored and is as it was because the backup DIR/plain.d is a "
               "folder, not a database file.";
        QTest::newRow("restore of a text file")
            << QStringList({"restore", "FILE", "DIR/plain"})
            << "FILE was not restored and is as it was because the backup cannot be used: the "
               "file is damaged or is not a Drivetally database (file is not a database).";
        QTest::newRow("restore over a folder")
            << QStringList({"restore", "DIR/plain.d", "SNAPSHOT"})
            << "DIR/plain.d was not restored and is as it was because DIR/plain.d is a folder, "
               "not a database file.";
    }
    void refusalsNameWhatIsWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        TestEnv env;
        const QProcessEnvironment environment = backupEnvironment(env);
        const QString file = databaseWithAutomobile(env);
        QFile plain(env.path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("some words\n") > 0);
        plain.close();
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("plain.d"))));
        const CliRun kept = cli({"backup", file, "--to", env.path("kept")}, environment);
        QCOMPARE(kept.exitCode, 0);
        const QString snapshot = kept.out.mid(5, kept.out.lastIndexOf(QLatin1String(" (")) - 5);
        QVERIFY2(QFileInfo(snapshot).isFile(), qPrintable(snapshot));
        const auto filled = [&](QString text) {
            return text.replace(QLatin1String("SNAPSHOT"), snapshot)
                .replace(QLatin1String("FILE"), file)
                .replace(QLatin1String("DIR"), env.dir.path());
        };
        QStringList filledArguments;
        for (const QString& argument : arguments)
            filledArguments.append(filled(argument));
        const QByteArray before = fileBytes(file);
        const QStringList besideBefore = folderEntries(env.dir.path());

        const CliRun refused = cli(filledArguments, environment);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err.section(QLatin1Char('\n'), 0, 0), "drivetally-cli: " + filled(said));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), besideBefore);
    }

    // --to keeps a backup elsewhere, --in lists it there; the option's folder is the default.
    void backupsInAnotherFolder()
    {
        TestEnv env;
        const QString chosen = env.path(QStringLiteral("Backups"));
        const QProcessEnvironment environment = backupEnvironment(env, chosen);
        const QString file = databaseWithAutomobile(env);
        const QString usb = env.path(QStringLiteral("usb"));
        QCOMPARE(cli({"backup", file, "--to", usb}, environment).exitCode, 0);
        QCOMPARE(listed(cli({"backups", file, "--in", usb}, environment).out).size(), 1);
        QVERIFY(QDir(usb + QStringLiteral("/cars.backups")).exists());

        const CliRun none = cli({"backups", file}, environment);
        QCOMPARE(none.exitCode, 0);
        QCOMPARE(none.out, QString());
        QCOMPARE(none.err,
            "drivetally-cli: " + file + " has no backups in " + chosen + "/cars.backups.\n");
        QCOMPARE(cli({"backup", file}, environment).exitCode, 0);
        QCOMPARE(listed(cli({"backups", file}, environment).out).size(), 1);
    }

    // Compacting and undoing an import keep a backup first; one that cannot be kept is a
    // warning, and the work is done.
    void compactKeepsABackupFirst()
    {
        TestEnv env;
        QFile(env.path(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        const QString file = databaseWithAutomobile(env);
        const CliRun done = cli({"compact", file}, backupEnvironment(env));
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(listed(cli({"backups", file}, backupEnvironment(env)).out).value(0).value(4),
            QStringLiteral("compacting"));

        const CliRun warned = cli({"compact", file}, backupEnvironment(env, env.path("plain/sub")));
        QCOMPARE(warned.exitCode, 0);
        QCOMPARE(warned.out, QStringLiteral("DataBase Maintenance has completed successfully\n"));
        QVERIFY2(warned.err.startsWith("drivetally-cli: warning: A backup of the database could "
                                       "not be kept in "
                     + env.path("plain/sub/cars.backups")
                     + " because the backup folder cannot be written to.  The work goes on"),
            qPrintable(warned.err));
    }
};

DRIVETALLY_TEST_MAIN(BackupCliTest)
#include "BackupCliTest.moc"
