#include "ChildProcess.h"
#include "CliRun.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(crafted::ReadOnly)

namespace {

// How a subcommand uses the database it is given.
enum class Use {
    Reads, // refuses with "... is not a Drivetally database that can be read because ..."
    Writes, // refuses with "... was not changed because ..."
    Describes, // check and info: every problem, in their own words
    Maintains, // compact and convert: their own refusals
};

struct Command {
    QString name;
    QStringList arguments; // after FILE; OUT stands for the output folder
    Use use;
};

// Every subcommand that is given a database, with the arguments that make it work on the
// crafted files' automobile (key 1).
QList<Command> commandsOnAFile()
{
    return {
        {"info", {}, Use::Describes},
        {"check", {}, Use::Describes},
        {"due", {}, Use::Reads},
        {"due", {"--startup"}, Use::Reads},
        {"report", {"maintenance", "--pdf", "OUT/mnt.pdf"}, Use::Reads},
        {"report", {"combined", "--pdf", "OUT/cst.pdf"}, Use::Reads},
        {"report", {"--layout", "rptgas.rpt", "--pdf", "OUT/gas.pdf"}, Use::Reads},
        {"analysis", {"--automobile", "1"}, Use::Reads},
        {"graph", {"--automobile", "1", "--graph", "cost"}, Use::Reads},
        {"graph", {"--automobile", "1", "--graph", "economy", "--png", "OUT/economy.png"},
            Use::Reads},
        {"export", {"OUT/out.csv"}, Use::Reads},
        {"import", {"OUT/in.csv", "--automobile", "1", "--dry-run"}, Use::Reads},
        {"import", {"OUT/in.csv", "--automobile", "1"}, Use::Writes},
        {"undo-import", {}, Use::Writes},
        {"compact", {}, Use::Maintains},
        {"convert", {}, Use::Maintains},
    };
}

QStringList commandLine(const Command& command, const QString& file, const QString& out)
{
    QStringList line {command.name, file};
    for (const QString& argument : command.arguments)
        line << QString(argument).replace(QStringLiteral("OUT"), out);
    return line;
}

QString described(const Command& command)
{
    return (QStringList {command.name} + command.arguments).join(QLatin1Char(' '));
}

// What the command said in its own voice (Qt may add notes of its own on stderr).
QStringList complaints(const CliRun& run)
{
    QStringList lines;
    for (const QString& line : run.err.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("drivetally-cli: ")))
            lines << line;
    }
    return lines;
}

// A small fill-up export (LubeLogger's columns) for the import to read.
void writeImportFile(const QString& path)
{
    QFile csv(path);
    if (!csv.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the import file");
    csv.write("Date,Odometer,FuelConsumed,Cost\n12/02/2026,1300,10.5,35.70\n");
}

} // namespace

// Every subcommand that is given a database meets the checks of opening before it reads or
// writes anything: a file that opening refuses is refused, with the reason, and left byte for
// byte as it was with nothing beside it; one that cannot be written to is still read.
class OpeningCliTest : public QObject {
    Q_OBJECT

private slots:
    void everyCommandRefusesAFileThatOpeningRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : crafted::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
        QTest::newRow("version 3.0") << "version 3.0";
    }

    void everyCommandRefusesAFileThatOpeningRefuses()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString file = env.path(QStringLiteral("data/cars.mdb"));
        const QString out = env.path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        writeImportFile(out + QStringLiteral("/in.csv"));
        QString problem;
        if (kind == QLatin1String("version 3.0")) {
            crafted::makeDatabase(file, env.clock.now());
            Database::open(file).exec(QStringLiteral("UPDATE Opt SET OptDBVers = 3.0"));
            problem = QStringLiteral("the database is of version 3.0");
        } else {
            problem = crafted::make(file, kind, env.clock.now());
        }
        const QMap<QString, QByteArray> before
            = crafted::folderBytes(QFileInfo(file).absolutePath());

        // The columns' problems are told as what they mean, each in the detail.
        const bool columns = kind == QLatin1String("renamed column")
            || kind == QLatin1String("extra column") || kind == QLatin1String("column type");
        const QString readReason = kind == QLatin1String("hot journal")
            ? crafted::interruptedSaveProblem(file)
            : columns ? QStringLiteral("its tables are not those of a Drivetally database")
                      : problem;
        const QString writeReason = columns ? readReason : problem;

        for (const Command& command : commandsOnAFile()) {
            const CliRun run = cli(commandLine(command, file, out));
            const QString what = described(command) + QStringLiteral(": ") + run.err;
            QVERIFY2(run.exitCode == 1, qPrintable(what));
            QVERIFY2(run.out.isEmpty() || command.use == Use::Describes, qPrintable(what));
            const QStringList said = complaints(run);
            QVERIFY2(!said.isEmpty(), qPrintable(what));
            switch (command.use) {
            case Use::Reads:
                QVERIFY2(said.constFirst()
                        == QStringLiteral("drivetally-cli: %1 is not a Drivetally database that "
                                          "can be read because %2.")
                               .arg(file, readReason),
                    qPrintable(what));
                break;
            case Use::Writes:
                QVERIFY2(said.constFirst()
                        == QStringLiteral("drivetally-cli: %1 was not changed because %2.")
                               .arg(file, writeReason),
                    qPrintable(what));
                break;
            case Use::Describes:
                QVERIFY2(run.err.contains(problem), qPrintable(what));
                break;
            case Use::Maintains:
                break;
            }
            QVERIFY2(crafted::folderBytes(QFileInfo(file).absolutePath()) == before,
                qPrintable(described(command) + QStringLiteral(" changed the folder")));
        }
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"in.csv"}));
    }

    // A household in a file that cannot be written to, in a folder that cannot be written to:
    // every command that only reads works and changes nothing, the maintenance report
    // included (its rows go to a table of its own connection); the commands that write refuse
    // in plain words. Root may write anything, so the commands run as an ordinary user.
    void aFileThatCannotBeWrittenIsReadAndLeftAsItWas_data()
    {
        QTest::addColumn<crafted::ReadOnly>("readOnly");
        QTest::newRow("file") << crafted::ReadOnly::File;
        QTest::newRow("folder") << crafted::ReadOnly::Folder;
    }

    void aFileThatCannotBeWrittenIsReadAndLeftAsItWas()
    {
        QFETCH(crafted::ReadOnly, readOnly);
        TestEnv env;
        const QString file = env.path(QStringLiteral("data/cars.mdb"));
        QCOMPARE(cli({QStringLiteral("sample"), file}).exitCode, 0);
        const QString out = crafted::shareReadOnly(file, readOnly);
        writeImportFile(out + QStringLiteral("/in.csv"));
        const QMap<QString, QByteArray> before
            = crafted::folderBytes(QFileInfo(file).absolutePath());

        for (const Command& command : commandsOnAFile()) {
            const CliRun run = cli(commandLine(command, file, out),
                QProcessEnvironment::systemEnvironment(), CliUser::Ordinary);
            const QString what = described(command) + QStringLiteral(": ") + run.err;
            switch (command.use) {
            case Use::Reads:
            case Use::Describes:
                // due finds something due in the sample household.
                QVERIFY2(run.exitCode == (command.name == QLatin1String("due") ? 3 : 0),
                    qPrintable(what));
                QVERIFY2(!run.out.isEmpty(), qPrintable(what));
                break;
            case Use::Writes:
                QVERIFY2(run.exitCode == 1, qPrintable(what));
                QVERIFY2(complaints(run).constFirst()
                        == QStringLiteral("drivetally-cli: %1 was not changed because the "
                                          "database or its folder cannot be written to.")
                               .arg(file),
                    qPrintable(what));
                break;
            case Use::Maintains:
                QVERIFY2(run.exitCode == 1, qPrintable(what));
                break;
            }
            QVERIFY2(crafted::folderBytes(QFileInfo(file).absolutePath()) == before,
                qPrintable(described(command) + QStringLiteral(" changed the folder")));
        }
        for (const char* made : {"mnt.pdf", "cst.pdf", "gas.pdf", "out.csv", "economy.png"})
            QVERIFY2(QFileInfo(out + QLatin1Char('/') + QLatin1String(made)).size() > 0, made);
    }

    // What the commands that read say of a file they cannot use: the exact words and the
    // status, for what stands in the way and how to mend it.
    void whatTheReadingCommandsSay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("interrupted save")
            << "interrupted save"
            << QStringList({"drivetally-cli: FILE is not a Drivetally database that can be read "
                            "because a save to it was interrupted and waits to be rolled back "
                            "(opening it in Drivetally, or drivetally-cli info FILE, rolls it "
                            "back)."});
        QTest::newRow("folder") << "folder"
                                << QStringList({"drivetally-cli: FILE is a folder, not a "
                                                "database file."});
        QTest::newRow("missing") << "missing"
                                 << QStringList({"drivetally-cli: FILE does not exist."});
        QTest::newRow("behind a closed folder")
            << "closed folder"
            << QStringList({"drivetally-cli: FILE cannot be reached (Permission denied)."});
        QTest::newRow("renamed column")
            << "renamed column"
            << QStringList({"drivetally-cli: FILE is not a Drivetally database that can be read "
                            "because its tables are not those of a Drivetally database.",
                   "drivetally-cli: detail: the table Log has the column LogNam where Drivetally "
                   "keeps LogName"});
        QTest::newRow("write-ahead log")
            << "write-ahead log"
            << QStringList({"drivetally-cli: FILE is not a Drivetally database that can be read "
                            "because it is kept in write-ahead log (WAL) mode, which Drivetally "
                            "does not use: part of it may lie in files beside it (sqlite3 FILE "
                            "\"PRAGMA journal_mode=DELETE\" makes it one file again)."});
    }

    void whatTheReadingCommandsSay()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, said);
        TestEnv env;
        const QString folder = env.path(QStringLiteral("data"));
        const QString out = env.path(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        writeImportFile(out + QStringLiteral("/in.csv"));
        QString file = folder + QStringLiteral("/cars.mdb");
        if (kind == QLatin1String("interrupted save")) {
            crafted::makeDatabase(file, env.clock.now());
            crafted::interruptSave(file);
        } else if (kind == QLatin1String("folder")) {
            file = folder;
            QVERIFY(QDir().mkpath(file));
        } else if (kind == QLatin1String("missing")) {
            QVERIFY(QDir().mkpath(folder));
        } else if (kind == QLatin1String("closed folder")) {
            // An ordinary user, for whom the folder may not be entered.
            crafted::makeDatabase(file, env.clock.now());
            crafted::shareReadOnly(file);
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
        } else {
            crafted::make(file, kind, env.clock.now());
        }
        const QMap<QString, QByteArray> before = crafted::folderBytes(folder);
        for (QString& line : said)
            line.replace(QStringLiteral("FILE"), file);

        for (const Command& command : commandsOnAFile()) {
            if (command.use != Use::Reads)
                continue;
            const CliRun run = cli(commandLine(command, file, out), cliEnvironment(),
                kind == QLatin1String("closed folder") ? CliUser::Ordinary : CliUser::Root);
            QVERIFY2(run.exitCode == 1, qPrintable(described(command)));
            QVERIFY2(complaints(run) == said, qPrintable(described(command) + ": " + run.err));
            QCOMPARE(crafted::folderBytes(folder), before);
        }
        if (kind == QLatin1String("interrupted save")) {
            // As the message says: info rolls it back, and the file is read again.
            QCOMPARE(cli({QStringLiteral("info"), file}).exitCode, 0);
            QCOMPARE(cli({QStringLiteral("due"), file}).exitCode, 0);
        }
    }

    // A file whose value was written past the engine's checks (60 characters in a field of
    // 50): check and info call it damaged as opening does, on a file that may be written and
    // on one that may not (where the engine's own check does not look at the values).
    void checkAndInfoFindAValueThatDoesNotFit_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("detail"); // the engine's words, or where it is silent ours
        QTest::newRow("writable") << true << "CHECK constraint failed in Log";
        QTest::newRow("read-only") << false << "a value of Log.LogName does not fit the field";
    }

    void checkAndInfoFindAValueThatDoesNotFit()
    {
        QFETCH(bool, writable);
        QFETCH(QString, detail);
        TestEnv env;
        const QString file = env.path(QStringLiteral("data/cars.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        crafted::make(file, QStringLiteral("misfit value"), env.clock.now());
        if (!writable)
            crafted::shareReadOnly(file);
        const CliUser user = writable ? CliUser::Root : CliUser::Ordinary;
        const QByteArray before = fileBytes(file);

        const CliRun check
            = cli({QStringLiteral("check"), file}, QProcessEnvironment::systemEnvironment(), user);
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(complaints(check).mid(complaints(check).size() - 3),
            QStringList({"drivetally-cli: " + file + ": the file is damaged.",
                "drivetally-cli: detail: " + detail,
                "drivetally-cli: " + file
                    + " is not a sound Drivetally database; nothing was changed."}));

        const CliRun info
            = cli({QStringLiteral("info"), file}, QProcessEnvironment::systemEnvironment(), user);
        QCOMPARE(info.exitCode, 1);
        QVERIFY2(
            info.out.contains(QStringLiteral(
                "Integrity check: 1 problem\n  a value of Log.LogName does not fit the field\n")),
            qPrintable(info.out));
        QVERIFY(info.err.contains(file + QStringLiteral(": the file is damaged.")));
        QCOMPARE(fileBytes(file), before);
    }
};

DRIVETALLY_TEST_MAIN(OpeningCliTest)
#include "OpeningCliTest.moc"
