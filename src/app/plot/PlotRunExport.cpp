#include "PlotRunExport.h"

#include "common/StatusLog.h"
#include "export/PlotExport.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace tarvio {

namespace {

/// A point on the host's map in degrees.
exporting::Position Degrees(geo::MapPoint point)
{
    return {ExportDegrees(point.latitude.minutes()), ExportDegrees(point.longitude.minutes())};
}

/// The time, UTC, ISO 8601 to the second ("2024-06-01T10:15:00Z").
std::string IsoTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr)
        return {};
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

exporting::Polyline Line(const std::optional<MapLine>& line)
{
    if (!line)
        return {};
    return {Degrees(line->from), Degrees(line->to)};
}

exporting::StationEntry Station(const StationReading& reading)
{
    exporting::StationEntry entry;
    entry.call = reading.call;
    if (reading.report.status != BearingReport::Status::Valid) {
        entry.noReport = reading.report.Text();
        return entry;
    }
    entry.report = exporting::StationReport{Degrees(reading.position),
                                            static_cast<double>(reading.report.bearing),
                                            static_cast<double>(reading.report.accuracy)};
    entry.bearingLine = Line(reading.lines.bearing);
    entry.lowerLine = Line(reading.lines.lower);
    entry.upperLine = Line(reading.lines.upper);
    return entry;
}

exporting::BestEstimate Best(const estimate::Estimate& found, const std::vector<estimate::GeoPoint>& ellipse)
{
    exporting::BestEstimate best;
    best.position = {EstimateDegrees(found.fix.latitude), EstimateDegrees(found.fix.longitude)};
    best.semiMajor = found.ellipse.semiMajor;
    best.semiMinor = found.ellipse.semiMinor;
    best.azimuth = found.ellipse.azimuth;
    for (const estimate::GeoPoint& vertex : ellipse)
        best.ellipse.push_back({EstimateDegrees(vertex.latitude), EstimateDegrees(vertex.longitude)});
    best.bearingsDisagree = found.bearingsDisagree;
    best.approximate = found.ellipse.approximate;
    return best;
}

} // namespace

double ExportDegrees(float minutes)
{
    const double exact = geo::InDegrees(geo::Minutes(minutes)).value();
    if (!std::isfinite(exact))
        return exact;
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        const auto written = std::to_chars(text, text + sizeof text, exact, std::chars_format::general, digits);
        double shortest = 0;
        std::from_chars(text, written.ptr, shortest);
        if (static_cast<float>(geo::InMinutes(geo::Degrees(shortest)).value()) == minutes)
            return shortest;
    }
    return exact;
}

double EstimateDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    const double rounded = std::round(degrees * 1e6) / 1e6;
    return std::isfinite(rounded) ? rounded : degrees;
}

exporting::PlotRecord ExportRecord(const PlotRun& run, const exporting::HuntRecord& hunt)
{
    exporting::PlotRecord record;
    record.time = IsoTime(run.began);
    for (std::size_t i = 0; i < run.stations.size(); ++i) {
        const std::optional<StationReading>& reading = run.stations[i];
        if (!reading)
            continue;
        bool repeated = false;
        for (std::size_t j = 0; j < i; ++j)
            repeated = repeated || (run.stations[j] && run.stations[j]->call == reading->call);
        if (!repeated)
            record.stations.push_back(Station(*reading));
    }

    const auto name = [&run](std::int16_t index) {
        const std::string& call = run.calls.at(static_cast<std::size_t>(index));
        return call.empty() ? std::to_string(index + 1) : call;
    };
    for (const PairResult& pair : run.solution.pairs) {
        exporting::PairCrossing crossing;
        crossing.pair = name(pair.first) + "-" + name(pair.second);
        if (pair.success)
            crossing.position = Degrees(pair.crossing);
        else
            crossing.failure = pair.text;
        record.crossings.push_back(std::move(crossing));
    }

    if (run.solution.count > 0)
        record.classicFix = exporting::ClassicFix{Degrees(run.solution.fix),
                                                  run.objectName, run.solution.contributors};
    if (run.best && run.best->outcome.estimate)
        record.bestEstimate = Best(*run.best->outcome.estimate, run.best->ellipse);
    record.hunt = hunt;
    return record;
}

exporting::HuntRecord CurrentHunt(const ProgramState& state)
{
    if (state.hunt == nullptr || !state.hunt->HasBearings())
        return {};
    exporting::HuntRecord hunt = state.hunt->Record();
    if (hunt.estimate && state.huntFixPublished)
        hunt.estimate->objectName = state.strFixName;
    return hunt;
}

namespace {

/// Writes record to path: nothing when it was written, else the status line that says why not.
std::optional<std::string> WriteRecord(const exporting::PlotRecord& record, const std::string& path)
{
    const std::optional<exporting::ExportError> error = exporting::ExportPlot(record, path);
    if (!error)
        return std::nullopt;
    return "***** Export failed: " + OneLine(error->message) + " *****\r\n";
}

} // namespace

std::optional<std::string> ExportRun(const PlotRun& run, const std::string& path, const exporting::HuntRecord& hunt)
{
    return WriteRecord(ExportRecord(run, hunt), path);
}

bool AnythingToExport(const ProgramState& state)
{
    return state.lastPlot.has_value() || (state.hunt != nullptr && state.hunt->HasBearings());
}

void ExportLastPlot(const ProgramState& state, const std::string& path, TextBox& status)
{
    if (!AnythingToExport(state)) {
        AppendStatusLine(status, "Nothing to export: no plot has run yet.\r\n");
        return;
    }
    const exporting::HuntRecord hunt = CurrentHunt(state);
    if (!state.lastPlot) {
        exporting::PlotRecord record;
        record.hunt = hunt;
        const std::optional<std::string> failure = WriteRecord(record, path);
        AppendStatusLine(status, failure ? *failure : "Hunt exported to " + OneLine(path) + "\r\n");
        return;
    }
    const std::optional<std::string> failure = ExportRun(*state.lastPlot, path, hunt);
    AppendStatusLine(status, failure ? *failure : "Last plot exported to " + OneLine(path) + "\r\n");
}

} // namespace tarvio
