#pragma once

namespace tarvio::estimate::wgs84 {

/// The WGS84 ellipsoid, for the parts of the estimate that work on it without GeographicLib
/// (the normal-section azimuths, the grouping's metres per degree, the probability map's cells).
inline constexpr double kEquatorialRadius = 6378137.0; ///< metres
inline constexpr double kFlattening = 1 / 298.257223563;
inline constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);

} // namespace tarvio::estimate::wgs84
