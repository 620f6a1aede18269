#pragma once

#include "estimate/Types.h"

#include <GeographicLib/Geodesic.hpp>

#include <string>
#include <vector>

namespace tarvio::estimate::test {

/// Where a station stands, seen from the transmitter.
struct Placement {
    double azimuth;  ///< degrees from the transmitter to the station
    double distance; ///< metres
    double error = 0; ///< degrees added to the station's exact bearing
};

/// Stations placed around transmitter, each reporting the exact geodesic azimuth towards it plus
/// its error, with the given accuracy; call-signs ST1, ST2, ...
inline std::vector<BearingStation> StationsAround(const GeoPoint& transmitter, const std::vector<Placement>& placements,
                                                  double accuracy = 2)
{
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    std::vector<BearingStation> stations;
    for (const Placement& p : placements) {
        BearingStation s;
        s.call = "ST" + std::to_string(stations.size() + 1);
        earth.Direct(transmitter.latitude, transmitter.longitude, p.azimuth, p.distance, s.position.latitude,
                     s.position.longitude);
        double azimuth = 0, ignored = 0;
        earth.Inverse(s.position.latitude, s.position.longitude, transmitter.latitude, transmitter.longitude, azimuth,
                      ignored);
        s.bearing = azimuth + p.error;
        while (s.bearing < 0)
            s.bearing += 360;
        while (s.bearing >= 360)
            s.bearing -= 360;
        s.accuracy = accuracy;
        stations.push_back(s);
    }
    return stations;
}

/// Geodesic distance between two positions, metres.
inline double Distance(const GeoPoint& a, const GeoPoint& b)
{
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, distance);
    return distance;
}

} // namespace tarvio::estimate::test
