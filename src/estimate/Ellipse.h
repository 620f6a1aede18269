#pragma once

#include "Types.h"

#include <string>
#include <vector>

namespace tarvio::estimate {

/// The ellipse around center as a polygon of pointCount (3 or more) positions, degrees,
/// counter-clockwise seen from above with north up, starting at the end of the long axis that
/// lies in the direction of its azimuth; the ring is not closed (the first position is not
/// repeated).
/// Each vertex lies at its geodesic distance and azimuth from the center. Empty when
/// pointCount is below 3 or the ellipse is not finite.
std::vector<GeoPoint> EllipsePolygon(const GeoPoint& center, const ErrorEllipse& ellipse, int pointCount);

/// Where point lies relative to the ellipse around center: 1 on its edge, below 1 inside, above
/// 1 outside (the squared scaled distance). The point is placed on the plane by its geodesic
/// distance and azimuth from the center.
double EllipseDistance(const GeoPoint& center, const ErrorEllipse& ellipse, const GeoPoint& point);

/// Whether the ellipse around center holds point (edge included).
bool EllipseContains(const GeoPoint& center, const ErrorEllipse& ellipse, const GeoPoint& point);

/// The ellipse's half-axes as the program writes them: "420 × 180 m" in whole metres, or
/// "23.4 × 5.1 km" with one decimal from a long half-axis of 10 km on; "?" for a length that is
/// not finite.
std::string HalfAxesText(const ErrorEllipse& ellipse);

} // namespace tarvio::estimate
