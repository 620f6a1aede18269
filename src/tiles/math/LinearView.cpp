#include "LinearView.h"

#include <cmath>

namespace tarvio::tiles {

bool LinearView::IsTileable() const
{
    const auto within = [](double minutes) { return std::isfinite(minutes) && std::fabs(minutes) <= kMaxMinutes; };
    return pixelWidth > 0 && pixelHeight > 0 && lonSpan > 0 && latSpan > 0 && within(westLon) && within(southLat) &&
           within(lonSpan) && within(latSpan) && within(westLon + lonSpan) && within(southLat + latSpan);
}

} // namespace tarvio::tiles
