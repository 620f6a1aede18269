#pragma once

#include <cstdint>
#include <optional>

namespace tarvio {

/// value rounded to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

/// value converted to a 16-bit integer with halves to even; nothing when the rounded value
/// lies outside -32768..32767 or value is not a number.
std::optional<std::int16_t> ToInt16(double value);

/// As ToInt16, but a value beyond the range is held at the nearest limit (NaN gives 0).
std::int16_t ToInt16Clamped(double value);

} // namespace tarvio
