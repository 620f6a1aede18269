#include "Geodesy.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

namespace tarvio::geodesy {

void GeodesicDistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing)
{
    double metres = 0;
    double azimuth1 = 0;
    double azimuth2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, metres, azimuth1, azimuth2);
    if (!std::isfinite(metres) || !std::isfinite(azimuth1)) {
        distance = std::numeric_limits<double>::quiet_NaN();
        bearing = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    distance = metres / 1000.0;
    // The azimuth comes in (-180, 180]; +0.0 turns a negative zero into zero.
    double degrees = azimuth1 + 0.0;
    if (degrees < 0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    bearing = degrees;
}

} // namespace tarvio::geodesy
