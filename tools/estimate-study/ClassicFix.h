#pragma once

#include "estimate/Types.h"

#include <span>

namespace tarvio::estimate::study {

/// The classic fix, rebuilt for the study only: the program's pair intersection on the map
/// plane (longitude and latitude in minutes, the map's scale ratio in the slopes, single-
/// precision positions, the constant 3.14159265358979), the in-front test against the
/// geodesic azimuth (plain difference under 90 degrees) and the ignore distance, then the
/// average of the usable crossings of the pairs (0, 1), (1, 2), (2, 0).
struct ClassicFix {
    bool exists = false;  ///< at least one pair gave a usable crossing
    GeoPoint fix;         ///< degrees; valid when exists
    int pairs = 0;        ///< usable crossings, 0 to 3
};

/// The classic fix of three stations with whole-degree bearings on a map whose vertical scale
/// is mapRatio times its horizontal one (cos of the latitude for a map with square pixels on
/// the ground), with the ignore distance in metres.
ClassicFix ComputeClassicFix(std::span<const BearingStation> stations, double mapRatio, double ignoreDistance);

} // namespace tarvio::estimate::study
