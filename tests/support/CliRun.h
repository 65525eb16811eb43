#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built drivetally-cli (DRIVETALLY_CLI, set by the test's CMake) as a script would,
// and keeps what it said and how it ended.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

inline CliRun cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}
