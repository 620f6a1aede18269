#include "HuntView.h"

#include "core/FormatCoordinate.h"
#include "estimate/Ellipse.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tarvio::hunt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Where each entry of a result is, by id.
using ResultIndex = std::unordered_map<std::uint64_t, std::size_t>;

ResultIndex IndexOf(const HuntResult* result)
{
    ResultIndex index;
    if (result == nullptr)
        return index;
    const std::size_t n = std::min(result->ids.size(), result->outcome.bearings.size());
    index.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        index.emplace(result->ids[i], i);
    return index;
}

/// What the table and the map make of one entry.
struct Judged {
    RowVerdict verdict = RowVerdict::None;
    double residual = kNaN;
    double weight = 0;
};

/// The log's word on leaving out comes first (the user's click shows at once); the result's
/// verdict counts only while the result knows the entry and agrees that it is in.
Judged Judge(const LogEntry& entry, bool leftOut, const HuntResult* result, const ResultIndex& index)
{
    Judged judged;
    const auto found = index.find(entry.id);
    const estimate::BearingFit* fit = found == index.end() ? nullptr : &result->outcome.bearings[found->second];
    const bool estimated = result != nullptr && result->outcome.estimate.has_value();
    if (fit != nullptr && estimated)
        judged.residual = fit->residual;
    if (leftOut) {
        judged.verdict = RowVerdict::LeftOut;
        return judged;
    }
    if (fit == nullptr)
        return judged;
    if (fit->verdict == estimate::Verdict::Unusable) {
        judged.verdict = RowVerdict::Unusable;
        judged.residual = kNaN;
        return judged;
    }
    if (!estimated)
        return judged;
    switch (fit->verdict) {
    case estimate::Verdict::Used:
        judged.verdict = RowVerdict::Used;
        judged.weight = fit->weight;
        break;
    case estimate::Verdict::DownWeighted:
        judged.verdict = RowVerdict::DownWeighted;
        judged.weight = fit->weight;
        break;
    case estimate::Verdict::Rejected:
        judged.verdict = RowVerdict::Rejected;
        break;
    case estimate::Verdict::LeftOut: // taken back in since: the next estimate will tell
    case estimate::Verdict::Unusable:
        break;
    }
    return judged;
}

/// "1 bearing", "23 bearings".
std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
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

/// "850 m", "1.2 km", "34 km".
std::string DistanceText(double metres)
{
    if (metres < 1000)
        return Amount(metres, false) + " m";
    if (metres < 10000)
        return Amount(metres / 1000, true) + " km";
    return Amount(metres / 1000, false) + " km";
}

/// Degrees with one decimal and a sign: "+2.1°", "-63.4°", "0.0°".
std::string SignedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return "";
    const long long tenths = std::llround(degrees * 10);
    std::string text = tenths > 0 ? "+" : tenths < 0 ? "-" : "";
    text += std::to_string(std::llabs(tenths) / 10) + "." + std::to_string(std::llabs(tenths) % 10) + "°";
    return text;
}

std::string TwoDigits(long long value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

/// "14:02" (UTC).
std::string HoursMinutes(TimePoint time)
{
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::hh_mm_ss clock(std::chrono::floor<std::chrono::seconds>(time - day));
    return TwoDigits(clock.hours().count()) + ":" + TwoDigits(clock.minutes().count());
}

/// "2026-12-17 14:02:11 UTC".
std::string DateTime(TimePoint time)
{
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(std::chrono::floor<std::chrono::seconds>(time - day));
    return std::to_string(static_cast<int>(date.year())) + "-" + TwoDigits(static_cast<unsigned>(date.month())) + "-" +
           TwoDigits(static_cast<unsigned>(date.day())) + " " + TwoDigits(clock.hours().count()) + ":" +
           TwoDigits(clock.minutes().count()) + ":" + TwoDigits(clock.seconds().count()) + " UTC";
}

std::string_view MotionText(observation::Motion motion)
{
    return motion == observation::Motion::Mobile ? "mobile" : "fixed";
}

double Latitude(const geo::GeoPoint& point) { return point.latitude.degrees().value(); }
double Longitude(const geo::GeoPoint& point) { return point.longitude.degrees().value(); }

estimate::GeoPoint EstimatePoint(const geo::GeoPoint& point) { return {Latitude(point), Longitude(point)}; }

geo::GeoPoint GeoPointOf(double latitude, double longitude)
{
    return geo::GeoPoint::FromDegrees(geo::Degrees(latitude), geo::Degrees(longitude));
}

double Distance(const geo::GeoPoint& from, const geo::GeoPoint& to)
{
    double metres = kNaN;
    GeographicLib::Geodesic::WGS84().Inverse(Latitude(from), Longitude(from), Latitude(to), Longitude(to), metres);
    return metres;
}

} // namespace

// ----------------------------------------------------------------------------------------
// Colours

void StationColours::Update(const BearingLog& log)
{
    std::vector<std::string> order;
    std::unordered_set<std::string> present;
    log.ForEach([&](const LogEntry& entry) {
        if (present.insert(entry.observation.station).second)
            order.push_back(entry.observation.station);
    });
    std::erase_if(held_, [&](const auto& held) { return !present.contains(held.first); });
    for (const std::string& call : order) {
        if (held_.contains(call))
            continue;
        std::array<std::size_t, kStationPalette.size()> holders{};
        for (const auto& [station, colour] : held_)
            ++holders[colour];
        const auto fewest = std::min_element(holders.begin(), holders.end());
        held_.emplace(call, static_cast<std::size_t>(fewest - holders.begin()));
    }
}

Rgba StationColours::Of(std::string_view call) const
{
    const auto found = held_.find(call);
    return found == held_.end() ? kLeftOutGrey : kStationPalette[found->second];
}

Rgba Faded(Rgba colour, TimePoint lastHeard, TimePoint now, std::chrono::minutes window)
{
    const double age = std::chrono::duration<double>(now - lastHeard).count();
    const double span = std::chrono::duration<double>(std::max(window, std::chrono::minutes(1))).count();
    const double share = std::clamp(age / span, 0.0, 1.0);
    const double opacity = 1 - (1 - kOldestOpacity) * share;
    colour.alpha = static_cast<std::uint8_t>(std::lround(colour.alpha * opacity));
    return colour;
}

// ----------------------------------------------------------------------------------------
// The estimate's input and result

HuntInput CollectHunt(const BearingLog& log)
{
    HuntInput input;
    input.revision = log.Revision();
    input.ids.reserve(log.Size());
    input.observations.reserve(log.Size());
    log.ForEach([&](const LogEntry& entry) {
        if (!log.Included(entry))
            return;
        if (log.LeftOut(entry))
            input.leftOut.push_back(input.observations.size());
        input.ids.push_back(entry.id);
        input.observations.push_back(entry.observation);
        input.observations.back().time = entry.lastHeard;
    });
    return input;
}

HuntResult RunEstimate(HuntInput input, const estimate::HuntOptions& options)
{
    HuntResult result;
    result.outcome = estimate::EstimateHunt(input.observations, input.leftOut, options);
    result.ids = std::move(input.ids);
    result.observations = std::move(input.observations);
    result.revision = input.revision;
    return result;
}

// ----------------------------------------------------------------------------------------
// The table

std::string_view Describe(RowVerdict verdict)
{
    switch (verdict) {
    case RowVerdict::None: return "";
    case RowVerdict::Used: return "used";
    case RowVerdict::DownWeighted: return "down-weighted";
    case RowVerdict::Rejected: return "rejected";
    case RowVerdict::LeftOut: return "left out";
    case RowVerdict::Unusable: return "unusable";
    }
    return "";
}

std::string_view ColumnTitle(Column column)
{
    switch (column) {
    case Column::Use: return "Use";
    case Column::Station: return "Station";
    case Column::Source: return "Source";
    case Column::Motion: return "Fixed/mobile";
    case Column::Age: return "Age";
    case Column::Reports: return "Reports";
    case Column::Bearing: return "Bearing";
    case Column::Accuracy: return "± (95 %)";
    case Column::Residual: return "Residual";
    case Column::Verdict: return "Verdict";
    }
    return "";
}

std::string AgeText(std::chrono::seconds age)
{
    const long long total = std::max<long long>(0, age.count());
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    if (hours == 0)
        return std::to_string(minutes) + ":" + TwoDigits(seconds);
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string CellText(const HuntRow& row, Column column, TimePoint now)
{
    const observation::BearingObservation& bearing = row.observation;
    switch (column) {
    case Column::Use:
        return "";
    case Column::Station:
        return bearing.station;
    case Column::Source:
        return std::string(observation::Describe(bearing.source));
    case Column::Motion:
        return std::string(MotionText(bearing.motion));
    case Column::Age:
        return AgeText(std::chrono::floor<std::chrono::seconds>(now - row.lastHeard));
    case Column::Reports:
        return std::to_string(row.count);
    case Column::Bearing: {
        const long long degrees = std::llround(bearing.bearing.value()) % 360;
        return (degrees < 100 ? "0" : "") + TwoDigits(degrees) + "°";
    }
    case Column::Accuracy: {
        const double accuracy = row.Accuracy();
        if (!std::isfinite(accuracy))
            return "";
        // Whole degrees, as stations report them; below one degree with one decimal.
        return "±" + (accuracy < 0.95 ? Amount(accuracy, true) : Amount(accuracy, false)) + "°";
    }
    case Column::Residual:
        return SignedDegrees(row.residual);
    case Column::Verdict:
        return std::string(Describe(row.verdict));
    }
    return "";
}

std::string RowDetails(const HuntRow& row)
{
    std::string text = row.observation.station + ": " + std::string(MotionText(row.observation.motion)) + ", " +
                       std::string(observation::Describe(row.observation.source));
    if (row.observation.own)
        text += " (our own receiver)";
    text += "\nHeard " + DateTime(row.observation.time);
    if (row.count > 1)
        text += ", " + Counted(row.count, "time", "times") + ", last " + DateTime(row.lastHeard);
    text += "\nPosition " + PointText(geo::MapPoint::Of(row.observation.position));
    text += "\nSigma " + Amount(row.observation.sigma.value(), true) + "°";
    if (row.verdict == RowVerdict::Used || row.verdict == RowVerdict::DownWeighted)
        text += ", weight " + Amount(row.weight * 100, false) + " %";
    if (row.stationLeftOut)
        text += "\nThe whole station is left out by hand";
    else if (row.leftOut)
        text += "\nLeft out by hand";
    return text;
}

std::string StationText(const HuntStation& station)
{
    return station.call + "  " + std::string(MotionText(station.motion)) + ", " +
           Counted(station.bearings, "bearing", "bearings");
}

HuntTable MakeTable(const BearingLog& log, const HuntResult* result, StationColours& colours)
{
    colours.Update(log);
    const ResultIndex index = IndexOf(result);
    HuntTable table;
    table.rows.reserve(log.Size());
    log.ForEach([&](const LogEntry& entry) {
        if (!log.Included(entry)) {
            ++table.hidden;
            return;
        }
        HuntRow row;
        row.id = entry.id;
        row.colour = colours.Of(entry.observation.station);
        row.observation = entry.observation;
        row.lastHeard = entry.lastHeard;
        row.count = entry.count;
        row.leftOut = entry.leftOut;
        row.stationLeftOut = log.StationLeftOut(entry.observation.station);
        const Judged judged = Judge(entry, row.StruckThrough(), result, index);
        row.verdict = judged.verdict;
        row.residual = judged.residual;
        row.weight = judged.weight;
        table.rows.push_back(std::move(row));
    });
    std::reverse(table.rows.begin(), table.rows.end());

    std::map<std::string, HuntStation, std::less<>> stations;
    for (const HuntRow& row : table.rows) {
        auto [found, added] = stations.try_emplace(row.observation.station);
        HuntStation& station = found->second;
        if (added) {
            station.call = row.observation.station;
            station.colour = row.colour;
            station.motion = row.observation.motion; // the rows run newest first
            station.leftOut = row.stationLeftOut;
        }
        ++station.bearings;
    }
    table.stations.reserve(stations.size());
    for (auto& [call, station] : stations)
        table.stations.push_back(std::move(station));
    table.summary = HuntSummary(table, result, log.Window());
    return table;
}

std::string EstimateText(const estimate::HuntEstimate& estimate)
{
    return PointText(geo::MapPoint::Of(estimate.fix)) + " ±" + estimate::HalfAxesText(estimate.ellipse) + " (95 %)";
}

std::string HuntSummary(const HuntTable& table, const HuntResult* result, std::chrono::minutes window)
{
    std::string hidden;
    if (table.hidden > 0)
        hidden = "; " + Counted(table.hidden, "bearing", "bearings") + " of other stations hidden by the filter";
    if (table.rows.empty())
        return "Hunt: no bearings in the last " + std::to_string(window.count()) + " min" + hidden;

    std::size_t bearings = 0, rejected = 0, leftOut = 0;
    std::set<std::string_view> stations;
    for (const HuntRow& row : table.rows) {
        if (row.StruckThrough()) {
            ++leftOut;
            continue;
        }
        if (row.verdict == RowVerdict::Unusable)
            continue;
        ++bearings;
        stations.insert(row.observation.station);
        if (row.verdict == RowVerdict::Rejected)
            ++rejected;
    }
    std::string counts =
        Counted(bearings, "bearing", "bearings") + " from " + Counted(stations.size(), "station", "stations");
    std::string verdicts;
    if (rejected > 0)
        verdicts += ", " + std::to_string(rejected) + " rejected";
    if (leftOut > 0)
        verdicts += ", " + std::to_string(leftOut) + " left out";

    if (result == nullptr)
        return "Hunt: " + counts + ", no estimate yet" + verdicts + hidden;
    const std::optional<estimate::HuntEstimate>& found = result->outcome.estimate;
    if (!found)
        return "Hunt: no estimate (" + std::string(estimate::Describe(result->outcome.reason)) + "), " + counts +
               verdicts + hidden;
    std::string line = "Hunt: " + EstimateText(*found) + ", " + counts + verdicts;
    if (found->bearingsDisagree)
        line += "; bearings disagree";
    if (found->geometry.poor)
        line += "; poor geometry: stations nearly in line";
    if (found->ellipse.approximate)
        line += "; ellipse approximate";
    return line + hidden;
}

std::vector<std::string> ParseStationFilter(std::string_view text)
{
    std::vector<std::string> calls;
    std::string call;
    const auto finish = [&] {
        if (!call.empty() && std::find(calls.begin(), calls.end(), call) == calls.end())
            calls.push_back(call);
        call.clear();
    };
    for (const char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
            finish();
        else
            call += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    finish();
    return calls;
}

std::string StationFilterText(const std::set<std::string, std::less<>>& stations, std::string_view separator)
{
    std::string text;
    for (const std::string& call : stations) {
        if (!text.empty())
            text += separator;
        text += call;
    }
    return text;
}

// ----------------------------------------------------------------------------------------
// The status lines

std::vector<std::string> StatusLines(const HuntResult* previous, const HuntResult& next)
{
    std::vector<std::string> lines;
    const estimate::HuntEstimate* before =
        previous != nullptr && previous->outcome.estimate ? &*previous->outcome.estimate : nullptr;
    const estimate::HuntEstimate* now = next.outcome.estimate ? &*next.outcome.estimate : nullptr;
    if (now != nullptr && before == nullptr) {
        lines.push_back("Hunt estimate " + EstimateText(*now));
    } else if (now != nullptr &&
               !estimate::EllipseContains(EstimatePoint(before->fix), before->ellipse, EstimatePoint(now->fix))) {
        lines.push_back("Hunt estimate moved " + DistanceText(Distance(before->fix, now->fix)) + " to " +
                        EstimateText(*now));
    } else if (now == nullptr && before != nullptr) {
        lines.push_back("Hunt estimate lost: " + std::string(estimate::Describe(next.outcome.reason)));
    }

    std::unordered_set<std::uint64_t> rejectedBefore;
    if (previous != nullptr) {
        const std::size_t n = std::min(previous->ids.size(), previous->outcome.bearings.size());
        for (std::size_t i = 0; i < n; ++i)
            if (previous->outcome.bearings[i].verdict == estimate::Verdict::Rejected)
                rejectedBefore.insert(previous->ids[i]);
    }
    struct Rejection {
        std::size_t newest = 0; ///< index into next
        std::size_t count = 0;
    };
    std::map<std::string, Rejection, std::less<>> rejections;
    const std::size_t n =
        std::min({next.ids.size(), next.observations.size(), next.outcome.bearings.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (next.outcome.bearings[i].verdict != estimate::Verdict::Rejected || rejectedBefore.contains(next.ids[i]))
            continue;
        Rejection& rejection = rejections[next.observations[i].station];
        if (rejection.count == 0 || next.observations[i].time >= next.observations[rejection.newest].time)
            rejection.newest = i;
        ++rejection.count;
    }
    std::size_t shown = 0;
    for (const auto& [call, rejection] : rejections) {
        if (shown == kMostRejectionLines)
            break;
        ++shown;
        const double residual = next.outcome.bearings[rejection.newest].residual;
        std::string line = call + " " + HoursMinutes(next.observations[rejection.newest].time) + " rejected";
        if (std::isfinite(residual))
            line += ": " + std::to_string(std::llround(std::fabs(residual))) + "° off the estimate";
        if (rejection.count > 1)
            line += " (and " + std::to_string(rejection.count - 1) + " more of its bearings)";
        lines.push_back(std::move(line));
    }
    if (rejections.size() > shown)
        lines.push_back("... and " + Counted(rejections.size() - shown, "more station", "more stations") +
                        " with rejected bearings");
    return lines;
}

// ----------------------------------------------------------------------------------------
// The map

HuntMap MakeHuntMap(const BearingLog& log, const HuntResult* result, TimePoint now, StationColours& colours)
{
    colours.Update(log);
    const ResultIndex index = IndexOf(result);
    const estimate::HuntEstimate* found =
        result != nullptr && result->outcome.estimate ? &*result->outcome.estimate : nullptr;
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();

    HuntMap map;
    map.lines.reserve(log.Size());
    std::map<std::string, StationLabel, std::less<>> labels;
    log.ForEach([&](const LogEntry& entry) {
        if (!log.Included(entry))
            return;
        const observation::BearingObservation& bearing = entry.observation;
        const RowVerdict verdict = Judge(entry, log.LeftOut(entry), result, index).verdict;
        HistoryLine line;
        line.id = entry.id;
        line.station = bearing.station;
        line.from = bearing.position;
        line.dashed = verdict == RowVerdict::LeftOut || verdict == RowVerdict::Rejected;
        line.lastHeard = entry.lastHeard;
        line.unfaded = line.dashed ? kLeftOutGrey : colours.Of(bearing.station);
        double length = kLineWithoutEstimate;
        if (found != nullptr) {
            const double distance = Distance(bearing.position, found->fix);
            length = std::isfinite(distance) ? std::clamp(kLineLengthFactor * distance, kShortestLine, kLongestLine)
                                             : kLineWithoutEstimate;
        }
        double latitude = kNaN, longitude = kNaN;
        earth.Direct(Latitude(bearing.position), Longitude(bearing.position), bearing.bearing.value(), length, latitude,
                     longitude);
        line.to = GeoPointOf(latitude, longitude);

        StationLabel& label = labels[bearing.station];
        label.call = bearing.station;
        label.at = bearing.position; // the log runs oldest first: the last one is the newest
        label.colour = log.StationLeftOut(bearing.station) ? kLeftOutGrey : colours.Of(bearing.station);
        map.lines.push_back(std::move(line));
    });
    FadeLines(map, now, log.Window());
    map.labels.reserve(labels.size());
    for (auto& [call, label] : labels)
        map.labels.push_back(std::move(label));

    if (found != nullptr) {
        EstimateShape shape;
        shape.fix = found->fix;
        for (const estimate::GeoPoint& vertex :
             estimate::EllipsePolygon(EstimatePoint(found->fix), found->ellipse, kHuntEllipseVertices))
            shape.ellipse.push_back(GeoPointOf(vertex.latitude, vertex.longitude));
        map.estimate = std::move(shape);
    }
    return map;
}

void FadeLines(HuntMap& map, TimePoint now, std::chrono::minutes window)
{
    for (HistoryLine& line : map.lines)
        line.colour = Faded(line.unfaded, line.lastHeard, now, window);
}

} // namespace tarvio::hunt
