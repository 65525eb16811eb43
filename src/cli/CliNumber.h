#pragma once

#include <QString>
#include <optional>

// A number on the command line is written plainly, the same in every locale: an optional
// sign, digits and at most one "." ("12000", "-5", "7.75"). Anything else, a "," included,
// is not a number, so that "7,75" can never be read as 775.
std::optional<double> cliNumber(const QString& text);
bool isCliNumber(const QString& text);
