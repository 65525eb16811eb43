#pragma once

#include <QString>
#include <optional>

// The fuel-economy variance as typed on the options screen: what is saved, or why not.
struct VarianceCheck {
    std::optional<int> value; // whole percent, rounded half to even
    QString message; // the refusal when there is no value
};

VarianceCheck checkVariance(const QString& text);

namespace OptionsText {
QString varianceEmpty();
QString varianceNotNumber();
} // namespace OptionsText
