#include "WebMercator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tarvio::tiles {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
} // namespace

std::size_t TileIdHash::operator()(const TileId& tile) const noexcept
{
    const auto packed = (static_cast<unsigned long long>(static_cast<unsigned>(tile.z)) << 58) ^
                        (static_cast<unsigned long long>(static_cast<unsigned>(tile.x)) << 29) ^
                        static_cast<unsigned long long>(static_cast<unsigned>(tile.y));
    return std::hash<unsigned long long>{}(packed);
}

double WorldPixels(int zoom) { return std::ldexp(static_cast<double>(kTileSize), zoom); }

double LonToPixelX(double lon, int zoom) { return (lon + 180.0) / 360.0 * WorldPixels(zoom); }

double LatToPixelY(double lat, int zoom)
{
    const double phi = std::clamp(lat, -kMaxLatitude, kMaxLatitude) * kRadiansPerDegree;
    const double mercator = std::log(std::tan(std::numbers::pi / 4 + phi / 2)); // -pi .. pi
    return (0.5 - mercator / (2 * std::numbers::pi)) * WorldPixels(zoom);
}

double PixelXToLon(double x, int zoom) { return x / WorldPixels(zoom) * 360.0 - 180.0; }

double PixelYToLat(double y, int zoom)
{
    const double world = WorldPixels(zoom);
    const double mercator = (0.5 - std::clamp(y, 0.0, world) / world) * 2 * std::numbers::pi;
    return (2 * std::atan(std::exp(mercator)) - std::numbers::pi / 2) / kRadiansPerDegree;
}

int WrapTileX(long long column, int zoom)
{
    const long long columns = 1LL << zoom;
    const long long wrapped = column % columns;
    return static_cast<int>(wrapped < 0 ? wrapped + columns : wrapped);
}

int TmsRow(int y, int zoom) { return (1 << zoom) - 1 - y; }

double MinutesPerTilePixel(int zoom) { return kMinutesAround / WorldPixels(zoom); }

int ZoomForScale(double lonMinutesPerPixel)
{
    if (!(lonMinutesPerPixel > 0) || !std::isfinite(lonMinutesPerPixel))
        return kMinZoom;
    const double exact = std::log2(kMinutesAround / (kTileSize * lonMinutesPerPixel));
    return static_cast<int>(std::clamp(std::round(exact), static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom)));
}

double LonSpanForZoom(int zoom, int pixelWidth) { return MinutesPerTilePixel(zoom) * pixelWidth; }

int ZoomAfterSteps(double lonMinutesPerPixel, int steps)
{
    if (!(lonMinutesPerPixel > 0) || !std::isfinite(lonMinutesPerPixel))
        return kMinZoom;
    constexpr double kOnLevel = 1e-3; // levels: a view this close to one is at it
    const double exact = std::log2(kMinutesAround / (kTileSize * lonMinutesPerPixel));
    double from = std::round(exact);
    if (std::fabs(exact - from) > kOnLevel)
        from = steps > 0 ? std::floor(exact) : std::ceil(exact);
    const double target = from + steps;
    return static_cast<int>(std::clamp(target, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom)));
}

} // namespace tarvio::tiles
