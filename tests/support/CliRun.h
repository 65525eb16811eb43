#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <grp.h>
#include <unistd.h>

// Runs the built drivetally-cli (DRIVETALLY_CLI, set by the test's CMake) as a script would,
// and keeps what it said and how it ended (-1 when it did not end by itself).
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The system's environment, with the settings in a folder of the test program's own: no run
// reads or writes the real user's settings (where the backups go, among them).
inline QProcessEnvironment cliEnvironment()
{
    static QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return environment;
}

// Who runs it: root (as the tests run), or an ordinary user, for whom the permissions of files
// hold (root may write anything).
enum class CliUser { Root, Ordinary };

inline CliRun cli(const QStringList& arguments,
    const QProcessEnvironment& environment = cliEnvironment(), CliUser user = CliUser::Root)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (user == CliUser::Ordinary) {
        process.setChildProcessModifier([] {
            if (::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
        });
    }
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}
