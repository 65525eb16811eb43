#include "common/Rounding.h"

#include <cmath>
#include <limits>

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
    // 1.015 * 100 is 101.49999999999999 in binary; the user typed a half, so a fraction
    // within a few units of the last place of `scaled` from a half counts as a half. The
    // tolerance follows the spacing of doubles at `scaled`, not its size, so that large
    // amounts (123456789.414) are not taken for halves.
    const double magnitude = std::fabs(scaled);
    const double lastPlace
        = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    const double tolerance = 4 * lastPlace;
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    else
        rounded = std::round(scaled);
    if (rounded == 0.0)
        return 0.0; // no "-0"
    return rounded / scale;
}
