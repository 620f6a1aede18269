#pragma once

namespace tarvio {

/// The pi of the classic road: 3.14159265358979, fourteen decimals, deliberately short of the
/// exact value (by about 3.2e-15). Bearing lines are drawn and intersected with it, degrees to
/// radians as angle * (kClassicPi / 180), so that every drawing and crossing comes out digit
/// for digit as the program has always computed them. New code (the best estimate) uses
/// std::numbers::pi.
inline constexpr double kClassicPi = 3.14159265358979;

} // namespace tarvio
