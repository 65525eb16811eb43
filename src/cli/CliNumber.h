#pragma once

#include <QString>

class QCommandLineParser;
#include <optional>

// A number on the command line is written plainly, the same in every locale: an optional
// sign, digits and at most one "." ("12000", "-5", "7.75"). Anything else, a "," included,
// is not a number, so that "7,75" can never be read as 775.
std::optional<double> cliNumber(const QString& text);

// The value of the number option `name` when it is written plainly. Otherwise prints why (a
// usage error: the caller exits with 2) and gives no value.
std::optional<double> cliNumberOption(const QCommandLineParser& parser, const QString& name);
