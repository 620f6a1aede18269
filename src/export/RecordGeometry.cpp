#include "RecordGeometry.h"

#include <algorithm>
#include <cmath>

namespace tarvio::exporting {
namespace {

bool Same(const Position& a, const Position& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

} // namespace

bool Finite(const Position& position)
{
    return std::isfinite(position.latitude) && std::isfinite(position.longitude);
}

std::optional<Polyline> WritableLine(const Polyline& line)
{
    if (line.size() < 2 || !std::all_of(line.begin(), line.end(), Finite))
        return std::nullopt;
    return line;
}

std::optional<Polyline> WritableRing(const Polyline& ring)
{
    if (!std::all_of(ring.begin(), ring.end(), Finite))
        return std::nullopt;
    Polyline closed = ring;
    if (!closed.empty() && !Same(closed.front(), closed.back()))
        closed.push_back(closed.front());
    if (closed.size() < 4)
        return std::nullopt;
    // Twice the signed area (shoelace); positive when counter-clockwise.
    double area = 0;
    for (std::size_t i = 0; i + 1 < closed.size(); ++i)
        area += closed[i].longitude * closed[i + 1].latitude - closed[i + 1].longitude * closed[i].latitude;
    if (!(std::fabs(area) > 0) || !std::isfinite(area))
        return std::nullopt;
    if (area < 0)
        std::reverse(closed.begin(), closed.end());
    return closed;
}

} // namespace tarvio::exporting
