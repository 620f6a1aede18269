#include "StationSelection.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tarvio::estimate {
namespace {

bool SameCall(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

std::string Number(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

} // namespace

std::string CheckStation(const BearingStation& station)
{
    const GeoPoint& p = station.position;
    if (!std::isfinite(p.latitude) || std::fabs(p.latitude) > 90)
        return "latitude " + Number(p.latitude) + " out of range";
    if (!std::isfinite(p.longitude))
        return "longitude " + Number(p.longitude) + " out of range";
    if (!std::isfinite(station.bearing) || station.bearing < 0 || station.bearing > 360)
        return "bearing " + Number(station.bearing) + " out of range";
    if (!std::isfinite(station.accuracy) || station.accuracy < 0)
        return "accuracy " + Number(station.accuracy) + " out of range";
    return {};
}

StationSelection SelectStations(std::span<const BearingStation> reports)
{
    StationSelection selection;
    std::vector<const BearingStation*> seen;
    for (const BearingStation& report : reports) {
        const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const BearingStation* earlier) {
            return SameCall(earlier->call, report.call);
        });
        if (repeated)
            continue;
        seen.push_back(&report);
        if (std::string problem = CheckStation(report); !problem.empty())
            selection.skipped.push_back(report.call + ": " + problem);
        else
            selection.stations.push_back(report);
    }
    return selection;
}

} // namespace tarvio::estimate
