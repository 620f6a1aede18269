#include "BearingGroups.h"

#include "Wgs84.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvio::estimate {
namespace {

constexpr double kRadian = std::numbers::pi / 180;

std::string Upper(const std::string& call)
{
    std::string upper = call;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

double Latitude(const observation::BearingObservation& o) { return o.position.latitude.degrees().value(); }
double Longitude(const observation::BearingObservation& o) { return o.position.longitude.degrees().value(); }

/// Distance between two nearby positions, metres, on the radii of curvature at their mean
/// latitude.
double NearDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double phi = (lat1 + lat2) / 2 * kRadian;
    const double s = std::sin(phi);
    const double w = 1 - wgs84::kEccentricitySquared * s * s;
    const double meridian = wgs84::kEquatorialRadius * (1 - wgs84::kEccentricitySquared) / (w * std::sqrt(w));
    const double prime = wgs84::kEquatorialRadius / std::sqrt(w);
    const double north = (lat2 - lat1) * kRadian * meridian;
    const double east = std::remainder(lon2 - lon1, 360.0) * kRadian * prime * std::cos(phi);
    return std::sqrt(east * east + north * north);
}

} // namespace

std::vector<std::vector<std::size_t>> GroupBearings(std::span<const observation::BearingObservation> observations,
                                                    std::span<const std::size_t> candidates, double distance)
{
    std::vector<std::size_t> order(candidates.begin(), candidates.end());
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return observations[a].time < observations[b].time; });
    std::vector<std::vector<std::size_t>> groups;
    if (order.empty())
        return groups;

    // Cells a little larger than the distance, on a plane at the first observation: a group
    // within the distance lies in the observation's cell or one of its eight neighbours even
    // where the plane's scale drifts by a few per cent.
    const double lat0 = Latitude(observations[order.front()]);
    const double lon0 = Longitude(observations[order.front()]);
    const double cell = std::max(distance, 1.0) * 1.1;
    const double metresPerDegree = wgs84::kEquatorialRadius * kRadian;
    const double cos0 = std::max(std::cos(lat0 * kRadian), 1e-3);
    const auto cellOf = [&](const observation::BearingObservation& o, std::int64_t& cx, std::int64_t& cy) {
        cx = static_cast<std::int64_t>(std::floor(std::remainder(Longitude(o) - lon0, 360.0) * metresPerDegree * cos0 / cell));
        cy = static_cast<std::int64_t>(std::floor((Latitude(o) - lat0) * metresPerDegree / cell));
    };
    const auto key = [](std::size_t station, std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(station) << 42) ^ ((static_cast<std::uint64_t>(cx) & 0x1FFFFF) << 21) ^
               (static_cast<std::uint64_t>(cy) & 0x1FFFFF);
    };

    // Stations by call-sign as written (no copy), and by call-sign in capitals for the
    // spellings met first.
    std::unordered_map<std::string_view, std::size_t> spellings;
    std::unordered_map<std::string, std::size_t> stations;
    const auto stationOf = [&](const std::string& call) {
        if (const auto found = spellings.find(call); found != spellings.end())
            return found->second;
        const std::size_t station = stations.emplace(Upper(call), stations.size()).first->second;
        spellings.emplace(call, station);
        return station;
    };
    // Cell -> the first group anchored there; further ones chain through nextInCell.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<std::uint64_t, std::size_t> grid;
    grid.reserve(order.size());
    std::vector<std::size_t> nextInCell;
    std::vector<std::size_t> groupStation;
    for (std::size_t index : order) {
        const observation::BearingObservation& o = observations[index];
        const std::size_t station = stationOf(o.station);
        std::int64_t cx = 0, cy = 0;
        cellOf(o, cx, cy);
        std::size_t joined = groups.size();
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = grid.find(key(station, cx + dx, cy + dy));
                if (found == grid.end())
                    continue;
                for (std::size_t g = found->second; g != kNone; g = nextInCell[g]) {
                    if (g >= joined || groupStation[g] != station)
                        continue;
                    const observation::BearingObservation& anchor = observations[groups[g].front()];
                    if (NearDistance(Latitude(anchor), Longitude(anchor), Latitude(o), Longitude(o)) <= distance)
                        joined = g;
                }
            }
        }
        if (joined < groups.size()) {
            groups[joined].push_back(index);
        } else {
            const auto [cell, inserted] = grid.emplace(key(station, cx, cy), groups.size());
            nextInCell.push_back(kNone);
            if (!inserted) {
                // Append at the chain's end, so that the chain runs from the earliest group.
                std::size_t last = cell->second;
                while (nextInCell[last] != kNone)
                    last = nextInCell[last];
                nextInCell[last] = groups.size();
            }
            groups.push_back({index});
            groupStation.push_back(station);
        }
    }
    return groups;
}

} // namespace tarvio::estimate
