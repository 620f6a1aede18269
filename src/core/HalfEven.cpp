#include "HalfEven.h"

#include <cmath>

namespace tarvio {

double RoundHalfEven(double value)
{
    // nearbyint rounds halves to even in the default rounding mode, which the program keeps.
    return std::nearbyint(value);
}

std::optional<std::int16_t> ToInt16(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    const double rounded = RoundHalfEven(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::int16_t ToInt16Clamped(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = RoundHalfEven(value);
    if (rounded < -32768.0)
        return -32768;
    if (rounded > 32767.0)
        return 32767;
    return static_cast<std::int16_t>(rounded);
}

} // namespace tarvio
