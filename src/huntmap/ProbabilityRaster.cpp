#include "ProbabilityRaster.h"

#include "mapscene/MapView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace tarvio::huntmap {

namespace {

/// Premultiplied 0xAARRGGBB of a colour.
std::uint32_t Premultiplied(mapscene::OverlayColour colour)
{
    const auto scaled = [&colour](std::uint8_t part) {
        return static_cast<std::uint32_t>((part * colour.alpha + 127) / 255);
    };
    return static_cast<std::uint32_t>(colour.alpha) << 24 | scaled(colour.red) << 16 | scaled(colour.green) << 8 |
           scaled(colour.blue);
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double f)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
}

/// The top 16 bits of a float from 0 to 1: its exponent and the first 7 bits of its mantissa.
/// Every value with the same top bits lies within 0.8 % of the others: on a ramp over
/// kDecades decades they get the same colour but for a few thousandths of the ramp.
constexpr std::uint32_t kTopBitsOfOne = 0x3F80; // 1.0f is 0x3F800000

/// The premultiplied pixel of every value from 0 to 1 by its top 16 bits (made once, 64 KB):
/// a cell then costs a look-up, not a logarithm.
const std::vector<std::uint32_t>& PixelsByTopBits()
{
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> pixels(kTopBitsOfOne + 1);
        for (std::uint32_t top = 1; top <= kTopBitsOfOne; ++top) {
            const float middle = std::bit_cast<float>(top << 16 | 0x8000u); // the middle of its values
            pixels[top] = Premultiplied(RampColour(RampLevel(std::min(middle, 1.0f))));
        }
        return pixels;
    }();
    return table;
}

} // namespace

std::optional<ProbabilityGridView> GridViewFor(const mapscene::MapView& view)
{
    // The view's edges in minutes of arc, as degrees.
    const auto degrees = [](double minutes) { return geo::InDegrees(geo::Minutes(minutes)).value(); };
    const double westLon = degrees(std::min<double>(view.westLon, static_cast<double>(view.westLon) + view.lonSpan));
    double eastLon = degrees(std::max<double>(view.westLon, static_cast<double>(view.westLon) + view.lonSpan));
    const double north = std::clamp(degrees(std::max(view.NorthLat(), static_cast<double>(view.southLat))), -90.0, 90.0);
    const double south = std::clamp(degrees(std::min(view.NorthLat(), static_cast<double>(view.southLat))), -90.0, 90.0);
    if (!std::isfinite(westLon) || !std::isfinite(eastLon) || !std::isfinite(north) || !std::isfinite(south) ||
        !(eastLon > westLon) || !(north > south) || std::fabs(westLon) > 1e6)
        return std::nullopt;
    eastLon = std::min(eastLon, westLon + 360);
    const double turns = std::floor((westLon + 180) / 360);

    ProbabilityGridView made;
    made.grid.northWest = geo::GeoPoint::FromDegrees(geo::Degrees(north), geo::Degrees(westLon - 360 * turns));
    made.grid.southEast = geo::GeoPoint::FromDegrees(geo::Degrees(south), geo::Degrees(eastLon - 360 * turns));
    const auto cells = [](int pixels) {
        return std::clamp((std::abs(pixels) + kPixelsPerCell - 1) / kPixelsPerCell, 1, kMostCells);
    };
    made.grid.columns = cells(view.pixelWidth);
    made.grid.rows = cells(view.pixelHeight);
    made.northWest = geo::GeoPoint::FromDegrees(geo::Degrees(north), geo::Degrees(westLon));
    made.southEast = geo::GeoPoint::FromDegrees(geo::Degrees(south), geo::Degrees(eastLon));
    return made;
}

mapscene::OverlayColour RampColour(double level)
{
    const double at = std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0);
    const double scaled = (1 - at) * static_cast<double>(kViridis.size() - 1);
    const std::size_t below = std::min(static_cast<std::size_t>(scaled), kViridis.size() - 2);
    const double f = scaled - static_cast<double>(below);
    const mapscene::OverlayColour& a = kViridis[below];
    const mapscene::OverlayColour& b = kViridis[below + 1];
    return {Mix(a.red, b.red, f), Mix(a.green, b.green, f), Mix(a.blue, b.blue, f),
            static_cast<std::uint8_t>(std::lround(255 * kTopOpacity * std::sqrt(at)))};
}

double RampLevel(float value)
{
    if (!(value > 0))
        return 0;
    return std::clamp(1 + std::log10(static_cast<double>(value)) / kDecades, 0.0, 1.0);
}

mapscene::OverlayLegend ProbabilityLegend()
{
    mapscene::OverlayLegend legend;
    legend.title = "Probability of the transmitter's position";
    for (std::size_t i = 0; i < kViridis.size(); ++i)
        legend.ramp.push_back(RampColour(static_cast<double>(i) / static_cast<double>(kViridis.size() - 1)));
    legend.low = "low";
    legend.high = "high";
    return legend;
}

mapscene::OverlayRaster ColourGrid(const estimate::ProbabilityGrid& grid, const geo::GeoPoint& northWest,
                                   const geo::GeoPoint& southEast)
{
    mapscene::OverlayRaster raster;
    raster.columns = grid.view.columns;
    raster.rows = grid.view.rows;
    raster.northWest = northWest;
    raster.southEast = southEast;
    raster.legend = ProbabilityLegend();
    if (grid.values.size() != static_cast<std::size_t>(raster.columns) * static_cast<std::size_t>(raster.rows))
        return raster;
    const std::vector<std::uint32_t>& table = PixelsByTopBits();
    raster.pixels.resize(grid.values.size());
    std::transform(grid.values.begin(), grid.values.end(), raster.pixels.begin(), [&table](float value) {
        // Values are from 0 to 1; a negative one (its sign bit set) or NaN counts as 0.
        const std::uint32_t top = std::bit_cast<std::uint32_t>(value) >> 16;
        return top <= kTopBitsOfOne ? table[top] : (value > 1 ? table[kTopBitsOfOne] : 0u);
    });
    return raster;
}

} // namespace tarvio::huntmap
