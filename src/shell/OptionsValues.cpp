#include "shell/OptionsValues.h"

#include "common/NumberParse.h"
#include "common/Rounding.h"

#include <cmath>
#include <limits>

namespace OptionsText {

QString varianceEmpty()
{
    return QStringLiteral("MPG Variance % must at least be filled with a numeric");
}

QString varianceNotNumber()
{
    return QStringLiteral("MPG Variance % must be a valid number");
}

} // namespace OptionsText

VarianceCheck checkVariance(const QString& text)
{
    if (text.isEmpty())
        return {std::nullopt, OptionsText::varianceEmpty()};
    const auto number = parseNumber(text, QLocale(), NumberReading::Grouped);
    if (!number || !std::isfinite(*number))
        return {std::nullopt, OptionsText::varianceNotNumber()};
    const double rounded = roundHalfEven(*number);
    // The setting is a 32-bit whole number: anything beyond it is no valid number for it.
    if (rounded > std::numeric_limits<qint32>::max()
        || rounded < std::numeric_limits<qint32>::min())
        return {std::nullopt, OptionsText::varianceNotNumber()};
    return {static_cast<int>(rounded), QString()};
}
