#include "ClassicFix.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdint>

namespace tarvio::estimate::study {
namespace {

constexpr double kClassicPi = 3.14159265358979;

struct MapStation {
    float latitude;   // minutes
    float longitude;  // minutes
    int bearing;      // whole degrees
    GeoPoint position;
};

bool NorthSouth(int t) { return t == 0 || t == 180 || t == 360; }
bool EastWest(int t) { return t == 90 || t == 270; }

/// One pair's crossing in minutes (x longitude, y latitude); false when unusable.
bool Intersect(const MapStation& a, const MapStation& b, double ratio, double ignoreDistance, double& x, double& y)
{
    if (a.bearing < 0 || a.bearing > 360 || b.bearing < 0 || b.bearing > 360)
        return false;
    if (a.bearing == b.bearing || (NorthSouth(a.bearing) && NorthSouth(b.bearing)) ||
        (EastWest(a.bearing) && EastWest(b.bearing)))
        return false;
    const auto slope = [&](int t) {
        const double angle = t * kClassicPi / 180;
        return ratio * std::cos(angle) / std::sin(angle);
    };
    double mA = 0, cA = 0, mB = 0, cB = 0;
    if (!NorthSouth(a.bearing)) {
        mA = slope(a.bearing);
        cA = a.latitude - mA * a.longitude;
    }
    if (!NorthSouth(b.bearing)) {
        mB = slope(b.bearing);
        cB = b.latitude - mB * b.longitude;
    }
    if (NorthSouth(a.bearing)) {
        x = a.longitude;
        y = EastWest(b.bearing) ? b.latitude : cB + mB * a.longitude;
    } else if (NorthSouth(b.bearing)) {
        x = b.longitude;
        y = EastWest(a.bearing) ? a.latitude : cA + mA * b.longitude;
    } else {
        if (mA == mB)
            return false;
        x = (cB - cA) / (mA - mB);
        y = cA + mA * x;
    }
    y = static_cast<float>(y);
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    const double latitude = y / 60;
    const double longitude = x / 60;
    bool usable = true;
    for (const MapStation* s : {&a, &b}) {
        double distance = 0, azimuth = 0, ignored = 0;
        earth.Inverse(s->position.latitude, s->position.longitude, latitude, longitude, distance, azimuth, ignored);
        if (azimuth < 0)
            azimuth += 360;
        if (!(std::fabs(azimuth - s->bearing) < 90) || distance > ignoreDistance)
            usable = false;
    }
    x = static_cast<float>(x);
    return usable;
}

} // namespace

ClassicFix ComputeClassicFix(std::span<const BearingStation> stations, double mapRatio, double ignoreDistance)
{
    ClassicFix result;
    if (stations.size() != 3)
        return result;
    MapStation map[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const BearingStation& s = stations[i];
        map[i] = {static_cast<float>(s.position.latitude * 60), static_cast<float>(s.position.longitude * 60),
                  static_cast<int>(std::lround(s.bearing)), s.position};
    }
    double sumX = 0, sumY = 0;
    for (const auto& [i, j] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
        double x = 0, y = 0;
        if (Intersect(map[i], map[j], mapRatio, ignoreDistance, x, y)) {
            sumX += x;
            sumY += y;
            ++result.pairs;
        }
    }
    if (result.pairs == 0)
        return result;
    result.exists = true;
    result.fix.longitude = static_cast<float>(sumX / result.pairs) / 60.0;
    result.fix.latitude = static_cast<float>(sumY / result.pairs) / 60.0;
    return result;
}

} // namespace tarvio::estimate::study
