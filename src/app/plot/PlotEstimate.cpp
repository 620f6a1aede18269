#include "PlotEstimate.h"

#include "common/StatusLog.h"
#include "core/FormatCoordinate.h"
#include "estimate/BearingFix.h"
#include "estimate/Ellipse.h"
#include "estimate/StationSelection.h"

#include <cmath>

namespace tarvio {

namespace {

/// The long axis' azimuth in whole degrees, 0 to 179 (an axis has no direction: 180 is 0).
std::string AxisText(double azimuth)
{
    if (!std::isfinite(azimuth))
        return "?";
    return std::to_string(std::llround(azimuth) % 180);
}

} // namespace

RunEstimate EstimateRun(const PlotRun& run)
{
    std::vector<estimate::BearingStation> reports;
    for (const std::optional<StationReading>& reading : run.stations) {
        if (!reading || reading->report.status != BearingReport::Status::Valid)
            continue;
        reports.push_back({reading->call, estimate::PlainOf(reading->position.Position()),
                           static_cast<double>(reading->report.bearing),
                           static_cast<double>(reading->report.accuracy)});
    }
    estimate::StationSelection selection = estimate::SelectStations(reports);

    RunEstimate best;
    best.skipped = std::move(selection.skipped);
    best.outcome = estimate::EstimateFix(selection.stations);
    if (const auto& found = best.outcome.estimate)
        best.ellipse = estimate::EllipsePolygon(found->fix, found->ellipse, kEllipseVertices);
    return best;
}

std::string EstimateLine(const RunEstimate& best)
{
    std::string line;
    if (const auto& found = best.outcome.estimate) {
        line = "Best estimate " + PointText(geo::MapPoint::Of(estimate::GeoOf(found->fix))) + "; 95 % within " +
               estimate::HalfAxesText(found->ellipse) + ", long axis " + AxisText(found->ellipse.azimuth) + "°";
        if (found->bearingsDisagree)
            line += "; bearings disagree";
        if (found->ellipse.approximate)
            line += "; ellipse approximate";
    } else {
        line = "No best estimate: " + std::string(estimate::Describe(best.outcome.reason));
        if (!best.outcome.detail.empty())
            line += " (" + best.outcome.detail + ")";
    }
    for (const std::string& skipped : best.skipped)
        line += "; left out " + skipped;
    return OneLine(std::move(line)) + "\r\n";
}

} // namespace tarvio
