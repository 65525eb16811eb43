#pragma once

#include <QProcess>
#include <QStringList>

// drivetally-cli run as a script runs it: its exit status and what it printed. The test's
// build gives the program's path as DRIVETALLY_CLI.
struct Run {
    int exitCode;
    QString out;
    QString err;
};

inline Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}
