#include "CliRun.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTest>
#include <unistd.h>

namespace {

struct OutputWriter {
    const char* name;
    const char* extension; // of the file it writes
    // The arguments for the database and the output file.
    QStringList (*arguments)(const QString& database, const QString& out);
    // The complaint with the file and the reason.
    const char* complaint;
};

const OutputWriter kWriters[] = {
    {"report", "pdf",
        [](const QString& db, const QString& out) {
            return QStringList({"report", db, "information", "--pdf", out});
        },
        "drivetally-cli: could not write %1: %2."},
    {"report --layout", "pdf",
        [](const QString& db, const QString& out) {
            return QStringList({"report", db, "--layout", "rptgas.rpt", "--pdf", out});
        },
        "drivetally-cli: could not write %1: %2."},
    {"graph --png", "png",
        [](const QString& db, const QString& out) {
            return QStringList({"graph", db, "--automobile", "1", "--graph", "cost", "--png", out});
        },
        "drivetally-cli: The picture could not be written to %1: %2."},
    {"graph --svg", "svg",
        [](const QString& db, const QString& out) {
            return QStringList({"graph", db, "--automobile", "1", "--graph", "cost", "--svg", out});
        },
        "drivetally-cli: The picture could not be written to %1: %2."},
    {"graph --pdf", "pdf",
        [](const QString& db, const QString& out) {
            return QStringList({"graph", db, "--automobile", "1", "--graph", "cost", "--pdf", out});
        },
        "drivetally-cli: The picture could not be written to %1: %2."},
    {"export", "csv",
        [](const QString& db, const QString& out) {
            return QStringList({"export", db, out});
        },
        "drivetally-cli: could not write %1: %2."},
};

QByteArray digest(const QString& path)
{
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
}

} // namespace

// Every command that writes a file the user names refuses to write it over a database, and
// says why a write failed; the database and everything else in its folder stay as they were.
class OutputTargetsCliTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_template;
    QString m_household;

private slots:
    void initTestCase()
    {
        m_household = m_template.filePath(QStringLiteral("household.mdb"));
        QCOMPARE(cli({QStringLiteral("sample"), m_household}).exitCode, 0);
    }

    void databasesAndFailuresAreRefused_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("target");
        for (int w = 0; w < int(std::size(kWriters)); ++w) {
            for (const QString& target : crafted::refusedOutputKinds())
                QTest::addRow("%s, %s", kWriters[w].name, qPrintable(target)) << w << target;
        }
    }

    void databasesAndFailuresAreRefused()
    {
        QFETCH(int, writer);
        QFETCH(QString, target);
        const OutputWriter& w = kWriters[writer];
        const QString ext = QString::fromLatin1(w.extension);
        TestEnv env;
        const QString database = env.path(QStringLiteral("cars.") + ext);
        QVERIFY(QFile::copy(m_household, database));
        const crafted::RefusedOutput refused
            = crafted::makeRefusedOutputs(database, ext, env.clock.now()).value(target);
        const QString out = refused.path;

        QProcess process;
        if (target == QLatin1String("a file in an unwritable folder")) {
            // The command runs as an ordinary user, who may work in the database but not
            // write into the folder.
            crafted::lockOutputFolder(database);
            process.setChildProcessModifier([] {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                    _exit(99);
            });
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), env.dir.path());
            process.setProcessEnvironment(environment);
        }
        const QByteArray before = digest(database);
        const auto bytes = crafted::folderBytes(env.dir.path());
        const QStringList entries = folderEntries(env.dir.path());

        process.start(QStringLiteral(DRIVETALLY_CLI), w.arguments(database, out));
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString said = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 1);
        const QString expected = QString::fromLatin1(w.complaint).arg(out, refused.reason);
        QVERIFY2(err.split(QLatin1Char('\n')).contains(expected), qPrintable(err));
        QVERIFY2(
            !said.contains(QLatin1String("Wrote")) && !said.contains(QLatin1String("Exported")),
            qPrintable(said));

        QCOMPARE(digest(database), before);
        QCOMPARE(crafted::folderBytes(env.dir.path()), bytes);
        QCOMPARE(folderEntries(env.dir.path()), entries);
        QCOMPARE(folderEntries(env.path(QStringLiteral("folder.") + ext)), QStringList());
        QCOMPARE(folderEntries(env.path(QStringLiteral("locked"))), QStringList());
    }

    // Standard output named as the file: it holds the output alone, and what the command says
    // of it goes to stderr.
    void standardOutputHoldsTheOutputAlone_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("said");
        const QByteArray starts[] = {"%PDF-", "%PDF-", "\x89PNG", "<?xml", "%PDF-", "Automobile,"};
        const char* const told[] = {"Wrote /dev/stdout: ", "Wrote /dev/stdout: ", "\nY: ", "\nY: ",
            "\nY: ", " transactions to /dev/stdout\n"};
        for (int w = 0; w < int(std::size(kWriters)); ++w)
            QTest::addRow("%s", kWriters[w].name) << w << starts[w] << QString::fromLatin1(told[w]);
    }

    void standardOutputHoldsTheOutputAlone()
    {
        QFETCH(int, writer);
        QFETCH(QByteArray, start);
        QFETCH(QString, said);
        TestEnv env;
        const QString database = env.path(QStringLiteral("cars.mdb"));
        QVERIFY(QFile::copy(m_household, database));
        const QByteArray before = digest(database);
        QProcess process;
        process.start(QStringLiteral(DRIVETALLY_CLI),
            kWriters[writer].arguments(database, QStringLiteral("/dev/stdout")));
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 0);
        const QByteArray output = process.readAllStandardOutput();
        QVERIFY2(output.startsWith(start), output.left(40).constData());
        QVERIFY2(!output.contains("Wrote /dev/stdout") && !output.contains("Exported "),
            output.right(80).constData());
        QVERIFY2(err.contains(said), qPrintable(err));
        QCOMPARE(digest(database), before);
    }
};

DRIVETALLY_TEST_MAIN(OutputTargetsCliTest)
#include "OutputTargetsCliTest.moc"
