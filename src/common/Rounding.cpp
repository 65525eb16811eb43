#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;

    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    // 1.015 * 100 is 101.49999999999999 in binary; the user typed a half, so treat
    // anything within a few units of the last place of a half as a half.
    const double tolerance = 1e-11 * std::max(1.0, std::fabs(scaled));
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    else
        rounded = std::round(scaled);
    if (rounded == 0.0)
        return 0.0; // no "-0"
    return rounded / scale;
}
