#include "Ellipse.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <numbers>

namespace tarvio::estimate {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool Finite(const ErrorEllipse& ellipse)
{
    return std::isfinite(ellipse.semiMajor) && std::isfinite(ellipse.semiMinor) &&
           std::isfinite(ellipse.azimuth) && ellipse.semiMajor >= 0 && ellipse.semiMinor >= 0;
}

/// A length: whole units, or tenths with one decimal; "?" when not finite.
std::string Amount(double value, bool tenths)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return "?";
    const long long scaled = std::llround(tenths ? value * 10 : value);
    if (!tenths)
        return std::to_string(scaled);
    return std::to_string(scaled / 10) + "." + std::to_string(std::llabs(scaled % 10));
}

} // namespace

std::vector<GeoPoint> EllipsePolygon(const GeoPoint& center, const ErrorEllipse& ellipse, int pointCount)
{
    std::vector<GeoPoint> polygon;
    if (pointCount < 3 || !Finite(ellipse) || !std::isfinite(center.latitude) ||
        !std::isfinite(center.longitude))
        return polygon;
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    // Unit vectors of the axes on the east/north plane.
    const double majorEast = std::sin(ellipse.azimuth * kDegree);
    const double majorNorth = std::cos(ellipse.azimuth * kDegree);
    const double minorEast = -majorNorth; // the long axis turned 90 degrees anticlockwise
    const double minorNorth = majorEast;
    polygon.reserve(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        const double t = 2 * std::numbers::pi * i / pointCount;
        const double along = ellipse.semiMajor * std::cos(t);
        const double across = ellipse.semiMinor * std::sin(t);
        const double east = along * majorEast + across * minorEast;
        const double north = along * majorNorth + across * minorNorth;
        GeoPoint vertex;
        earth.Direct(center.latitude, center.longitude, std::atan2(east, north) / kDegree,
                     std::hypot(east, north), vertex.latitude, vertex.longitude);
        polygon.push_back(vertex);
    }
    return polygon;
}

double EllipseDistance(const GeoPoint& center, const ErrorEllipse& ellipse, const GeoPoint& point)
{
    double distance = 0;
    double azimuth = 0;
    double ignored = 0;
    GeographicLib::Geodesic::WGS84().Inverse(center.latitude, center.longitude, point.latitude,
                                             point.longitude, distance, azimuth, ignored);
    const double offset = (azimuth - ellipse.azimuth) * kDegree;
    const double along = distance * std::cos(offset) / ellipse.semiMajor;
    const double across = distance * std::sin(offset) / ellipse.semiMinor;
    return along * along + across * across;
}

bool EllipseContains(const GeoPoint& center, const ErrorEllipse& ellipse, const GeoPoint& point)
{
    return EllipseDistance(center, ellipse, point) <= 1;
}

std::string HalfAxesText(const ErrorEllipse& ellipse)
{
    if (ellipse.semiMajor < 10000)
        return Amount(ellipse.semiMajor, false) + " × " + Amount(ellipse.semiMinor, false) + " m";
    return Amount(ellipse.semiMajor / 1000, true) + " × " + Amount(ellipse.semiMinor / 1000, true) + " km";
}

} // namespace tarvio::estimate
