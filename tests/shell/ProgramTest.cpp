#include "TestEnv.h"
#include "TestMain.h"

#include "shell/StartUp.h"
#include "store/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

// The program run as a desktop runs it, with a home of its own: its settings, its runtime
// folder (where the single-instance lock lives) and no display unless offscreen is asked for.
struct Home {
    Home()
    {
        QDir(env.dir.path()).mkpath(QStringLiteral("config"));
        QDir(env.dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(env.path(QStringLiteral("run")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), env.path(QStringLiteral("run")));
    }
    QProcessEnvironment offscreen() const
    {
        QProcessEnvironment shown = environment;
        shown.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return shown;
    }
    QString settingsFile() const
    {
        return env.path(QStringLiteral("config/Drvtly20/Drvtly20.ini"));
    }

    TestEnv env;
    QProcessEnvironment environment;
};

struct Ended {
    int exitCode = -1;
    QString out;
    QString err;
};

Ended runProgram(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DRIVETALLY_PROGRAM), arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
        QString::fromLocal8Bit(program.readAllStandardOutput()),
        QString::fromLocal8Bit(program.readAllStandardError())};
}

} // namespace

// The program itself, started as a desktop, a terminal or a scheduler starts it.
class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // Answered without a window, so without a display too.
    void helpAndVersionNeedNoDisplay()
    {
        Home home;
        const Ended help = runProgram({QStringLiteral("--help")}, home.environment);
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.out, StartUpText::usage());
        QCOMPARE(help.err, QString());
        const Ended version = runProgram({QStringLiteral("-v")}, home.environment);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("drivetally 2.1\n"));
    }

    // Under cron or `env -i` there is no runtime folder in the environment: nothing is said.
    void noRuntimeFolderIsNoNoise()
    {
        Home home;
        QProcessEnvironment bare = home.offscreen();
        bare.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const Ended check = runProgram({QStringLiteral("/C")}, bare);
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(!check.err.contains(QStringLiteral("QStandardPaths")), qPrintable(check.err));
    }

    // A file opened while the program runs (a double-click in the file manager) goes to the
    // running program, which opens it; the second start ends at once.
    void secondStartWithAFileHandsItOver()
    {
        Home home;
        const QString file = home.env.path(QStringLiteral("Family Cars.MDB"));
        createDatabaseFile(file, QDateTime::currentDateTime());
        {
            // Not a first start, so that no help window opens.
            QSettings settings(home.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Options/USMeas"), QStringLiteral("0"));
        }
        QProcess first;
        first.setProcessEnvironment(home.offscreen());
        first.start(QStringLiteral(DRIVETALLY_PROGRAM), QStringList());
        QVERIFY(first.waitForStarted());
        // Once it holds the lock, a second start is the second.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(home.env.path(QStringLiteral("run"))).entryList({"drivetally-*.lock"}).isEmpty(),
            20000);

        const Ended second = runProgram({file}, home.offscreen());
        QCOMPARE(second.exitCode, 0);
        // The first opens it once its start is over (the splash window stands for a while).
        QTRY_COMPARE_WITH_TIMEOUT(QSettings(home.settingsFile(), QSettings::IniFormat)
                                      .value(QStringLiteral("System/LastDBOpen"))
                                      .toString(),
            file, 20000);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

DRIVETALLY_TEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
