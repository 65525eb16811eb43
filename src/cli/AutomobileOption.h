#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <optional>

// The --automobile KEY option of the commands that work on one automobile.
QCommandLineOption automobileOption();

// Reads --automobile and checks that the database holds that automobile. Returns its key, or
// no value after printing why, with `status` set to the exit status (usage or failure).
std::optional<qint32> cliAutomobile(
    const QCommandLineParser& parser, const QString& path, int& status);
