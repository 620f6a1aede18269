/*
 * Turns the hunt's bearing log and latest result into an export record. It builds the same table
 * and map that the hunt window and the map show, then walks the table's rows oldest first. Each
 * row's bearing is copied with its verdict, residual and drawn line, and rows find their map line
 * by id through a lookup built once. On the way it counts the usable bearings, their distinct
 * stations and the rejected rows. These counts go into the estimate record, which is added only
 * when the result and the map both have an estimate.
 */
#include "HuntExport.h"

#include "app/plot/PlotRunExport.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_map>

namespace tarvio {

namespace {

// Both coordinates go through EstimateDegrees, so exported positions round the same way as the
// estimate's own figures.
exporting::Position ExportPosition(const geo::GeoPoint& point)
{
    return {EstimateDegrees(point.latitude.degrees().value()), EstimateDegrees(point.longitude.degrees().value())};
}

} // namespace

// Floors the time to milliseconds once and takes both the seconds text and the fraction from that
// one value, so the two always describe the same instant. A time that gmtime_r cannot break down
// gives an empty string rather than part of a timestamp.
std::string ExportTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Flooring, not rounding, keeps 59.9996 s at .999 of the same second instead of carrying into
    // a second that strftime has already written.
    const sys_time<milliseconds> rounded = floor<milliseconds>(time);
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(rounded));
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr)
        return {};
    char text[40] = {};
    const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Before the epoch, % keeps the dividend's sign. For example, 250 ms before the epoch floors
    // to the second before it, gives -250 here, and 750 below, which writes ".750".
    const auto millis = (rounded.time_since_epoch() % 1s).count();
    const long long positive = millis < 0 ? millis + 1000 : millis;
    char fraction[8] = {};
    // ".999Z" and its terminator need 6 of the 8 bytes.
    std::snprintf(fraction, sizeof fraction, ".%03lldZ", positive);
    return std::string(text, written) + fraction;
}

exporting::HuntRecord ExportHunt(const hunt::BearingLog& log, const hunt::HuntResult* result,
                                 std::chrono::system_clock::time_point now, hunt::StationColours& colours)
{
    // Both builders share colours, and the table is built first; the map is drawn at now, as the
    // hunt map shows it.
    const hunt::HuntTable table = hunt::MakeTable(log, result, colours);
    const hunt::HuntMap map = hunt::MakeHuntMap(log, result, now, colours);
    // The pointers stay valid because map outlives the loop and its lines are not touched again.
    // For a repeated id, emplace keeps the first line.
    std::unordered_map<std::uint64_t, const hunt::HistoryLine*> lines;
    for (const hunt::HistoryLine& line : map.lines)
        lines.emplace(line.id, &line);

    exporting::HuntRecord record;
    record.bearings.reserve(table.rows.size());
    // counted and stations cover rows not struck through and not unusable. rejected counts rows by
    // verdict alone, so a rejected row that is not struck through is counted in both.
    int counted = 0;
    int rejected = 0;
    std::set<std::string, std::less<>> stations;
    // The table lists the newest first; the export the oldest first, as the log and the map.
    for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row) {
        const observation::BearingObservation& seen = row->observation;
        exporting::HuntBearing bearing;
        bearing.station = seen.station;
        // time is when the row was last heard, firstHeard is when its observation was taken, and
        // reports is how many reports the row merged.
        bearing.time = ExportTime(row->lastHeard);
        bearing.firstHeard = ExportTime(seen.time);
        bearing.reports = static_cast<int>(row->count);
        bearing.position = ExportPosition(seen.position);
        bearing.bearing = seen.bearing.value();
        bearing.sigma = seen.sigma.value();
        bearing.source = std::string(observation::Describe(seen.source));
        bearing.mobile = seen.motion == observation::Motion::Mobile;
        bearing.own = seen.own;
        bearing.verdict = std::string(hunt::Describe(row->verdict));
        bearing.residual = row->residual;
        // A row with no line on the map keeps the bearing's default line.
        if (const auto line = lines.find(row->id); line != lines.end())
            bearing.line = {ExportPosition(line->second->from), ExportPosition(line->second->to)};
        // For example, with three accepted rows from two stations, one rejected row and one row
        // struck through, this gives counted 4, stations 2 and rejected 1.
        if (!row->StruckThrough() && row->verdict != hunt::RowVerdict::Unusable) {
            ++counted;
            stations.insert(seen.station);
        }
        if (row->verdict == hunt::RowVerdict::Rejected)
            ++rejected;
        record.bearings.push_back(std::move(bearing));
    }

    // The axes and the azimuth come from the result's ellipse, and the polygon's vertices come
    // from the map's ellipse as drawn.
    if (result != nullptr && result->outcome.estimate && map.estimate) {
        const estimate::HuntEstimate& found = *result->outcome.estimate;
        exporting::HuntEstimateRecord estimate;
        estimate.position = ExportPosition(found.fix);
        estimate.semiMajor = found.ellipse.semiMajor;
        estimate.semiMinor = found.ellipse.semiMinor;
        estimate.azimuth = found.ellipse.azimuth;
        for (const geo::GeoPoint& vertex : map.estimate->ellipse)
            estimate.ellipse.push_back(ExportPosition(vertex));
        // These totals cover every row of the table, not only the bearings the estimate itself
        // used.
        estimate.bearings = counted;
        estimate.stations = static_cast<int>(stations.size());
        estimate.rejected = rejected;
        estimate.bearingsDisagree = found.bearingsDisagree;
        estimate.approximate = found.ellipse.approximate;
        record.estimate = std::move(estimate);
    }
    return record;
}

} // namespace tarvio
