#pragma once

namespace tarvio::geodesy {

/// The geodesic from (lat1, lon1) to (lat2, lon2), degrees, on the WGS84 ellipsoid:
/// distance in kilometres and initial bearing in degrees clockwise from north, 0 <= bearing < 360.
/// Impossible input (a latitude beyond 90 degrees, a value that is not finite) gives NaN in both.
void GeodesicDistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance,
                                double& bearing);

} // namespace tarvio::geodesy
