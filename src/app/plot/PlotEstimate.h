#pragma once

#include "PlotRun.h"

#include <string>

namespace tarvio {

/// Vertices of the 95 % ellipse as it is drawn and exported (one every 5 degrees).
inline constexpr int kEllipseVertices = 72;

/// The best estimate of a plot run: from each looked-up station with a valid report (its
/// position, bearing and accuracy as read; a call-sign in two boxes counts once), the
/// maximum-likelihood fix with its 95 % ellipse as kEllipseVertices positions.
RunEstimate EstimateRun(const PlotRun& run);

/// The status line of the best estimate, with its line break, e.g.
/// "Best estimate 48.09.15N, 011.35.52E; 95 % within 120 × 60 m, long axis 35°" (the half-axes
/// of the ellipse; whole metres below 10 km, else kilometres with one decimal; the azimuth of
/// the long axis in whole degrees, 0 to 179), then "; bearings disagree" and "; ellipse
/// approximate" when flagged. Without an estimate: "No best estimate: " and the reason. Either
/// ends with "; left out " and the text of each report that could not be used.
std::string EstimateLine(const RunEstimate& best);

} // namespace tarvio
